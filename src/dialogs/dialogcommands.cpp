// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dialogcommands.h"

#include "app/prompts.h"
#include "app/settings.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "dialogs/filterdialogs.h"
#include "dialogs/filters.h"
#include "dialogs/notesabout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason goes on a second line; an empty one leaves the sentence alone, with no trailing line
// break.
QString withReason(const QString& sentence, const QString& reason)
{
    return reason.isEmpty() ? sentence : sentence + QLatin1Char('\n') + reason;
}

bool writableFolder(const QString& path)
{
    // Adding or removing an entry in a folder takes both write and search permission. isDir()
    // follows links, so a link to a folder has to be ruled out separately.
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

dev_t deviceOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// The nearest folder at or above path that exists.
QString existingAbove(QString path)
{
    // Climbs one parent at a time and stops at the root. With only /home/u/.local present,
    // /home/u/.local/share/Trash gives /home/u/.local.
    while (!QFileInfo::exists(path) && path != QStringLiteral("/"))
        path = QFileInfo(path).absolutePath();
    return path;
}

// The home trash of the freedesktop.org trash rules.
QString homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// Qt makes only the last folder of the home trash; where ~/.local/share is
// missing it would put the file into the working folder instead.
bool makeHomeTrash()
{
    const QString trash = homeTrash();
    // A trash that already has both folders is left as it is, permissions included.
    if (QFileInfo(trash + QStringLiteral("/files")).isDir() && QFileInfo(trash + QStringLiteral("/info")).isDir())
        return true;
    const bool made = QDir().mkpath(trash + QStringLiteral("/files")) && QDir().mkpath(trash + QStringLiteral("/info"));
    // Only the owner may enter or list a trash made here.
    QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return made;
}

// TrashCanTake and deleteFiles both decide by this, so the check and the move agree on which trash
// is meant. The trash may not exist yet, so its nearest existing parent stands in for it.
bool onHomeTrashDevice(const QString& folder) { return deviceOf(folder) == deviceOf(existingAbove(homeTrash())); }

}

// Only looks and creates nothing: each trash folder must either be writable or have a writable
// parent to be made in. The answer holds for the moment of the call.
bool TrashCanTake(const QString& fileName)
{
    const QFileInfo file(fileName);
    const QString folder = file.absolutePath();
    // Moving a file away removes its entry from its folder, so that folder must be writable too.
    if (!file.exists() || !writableFolder(folder))
        return false;
    const QStorageInfo storage(folder);
    if (!storage.isValid() || storage.isReadOnly())
        return false;
    // The home trash takes files of its own file system.
    if (onHomeTrashDevice(folder)) {
        const QString trash = homeTrash();
        // With no trash yet, makeHomeTrash must be able to create the missing folders below the
        // nearest existing one.
        return QFileInfo::exists(trash) ? writableFolder(trash) : writableFolder(existingAbove(trash));
    }
    // Elsewhere a trash folder at the top of that file system.
    const QString top = storage.rootPath();
    const QString uid = QString::number(::getuid());
    const QString shared = top + QStringLiteral("/.Trash");
    struct stat st {};
    // lstat does not follow a link, so a linked .Trash is passed over. The sticky bit is required
    // because it keeps users from removing each other's entries in a shared folder.
    if (::lstat(QFile::encodeName(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        // For user 1000 this is .Trash/1000; if it can be neither used nor made, .Trash-1000 at
        // the same top is tried below.
        const QString own = shared + QLatin1Char('/') + uid;
        if (QFileInfo::exists(own) ? writableFolder(own) : writableFolder(shared))
            return true;
    }
    const QString own = top + QStringLiteral("/.Trash-") + uid;
    return QFileInfo::exists(own) ? writableFolder(own) : writableFolder(top);
}

DialogCommands::DialogCommands(AppContext& context) : ctx_(context)
{
    bindCommands(ctx_, *this, {
        {"FileFilters1Click", &DialogCommands::fileFilters},
        {"DeleteThisFileClick", &DialogCommands::deleteFiles},
        {"Notes1Click", &DialogCommands::showNotes},
        {"About1Click", &DialogCommands::showAbout},
    });
}

void DialogCommands::fileFilters() { showFilterDialog(ctx_); }

// Defined here, where TNotesFrm is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
DialogCommands::~DialogCommands() = default;

TNotesFrm& DialogCommands::notes()
{
    // Made at first use and kept. It has no parent, so notes_ is its only owner.
    if (!notes_)
        // A window of its own, not bound above the main window: it may go behind it.
        notes_ = std::make_unique<TNotesFrm>(ctx_.ini, nullptr);
    return *notes_;
}

void DialogCommands::showNotes() { notes().showNotes(); }

void DialogCommands::closeNotes()
{
    // Tests the pointer instead of calling notes(), which would create a window just to close it.
    if (notes_)
        notes_->close();
}

void DialogCommands::showAbout()
{
    TAboutFrm about(ctx_.window.mainWidget());
    (void)ctx_.prompts.showDialog(about);
}

// Asks about each chosen file in turn. No skips one file, Cancel leaves the rest untouched, and
// files already deleted stay deleted.
void DialogCommands::deleteFiles()
{
    Prompts::FileDialogRequest request;
    request.title = tr("Delete file(s)");
    request.filters = qtNameFilters(BuildFilterString(ctx_.ini, ctx_.options.filterDefault));
    // filterDefault counts from 1 and the dialog's index from 0: a default of 3 selects index 2.
    request.selectedFilter = qBound(0, ctx_.options.filterDefault - 1, int(request.filters.size()) - 1);
    request.multiple = true;
    const QStringList chosen = ctx_.prompts.openFiles(request).files;
    for (const QString& picked : chosen) {
        const QString name = QFileInfo(picked).absoluteFilePath();
        // Said before the answer: the trash where it can take the file, else for good.
        const bool toTrash = TrashCanTake(name);
        const QString question = tr("Delete %1?").arg(name) + QLatin1Char('\n')
                                 + (toTrash ? tr("It goes to the trash.")
                                            : tr("The trash cannot take it: it is deleted for good."));
        const Prompts::Answer answer =
            ctx_.prompts.message(question, Prompts::Icon::Confirmation, Prompts::Buttons::YesNoCancel);
        if (answer == Prompts::Answer::Cancel)
            break;
        if (answer != Prompts::Answer::Yes)
            continue;
        // A move to the trash that fails is not followed by remove(): the user agreed to the trash
        // only, so the file stays and the warning is shown.
        QFile file(name);
        bool done = false;
        if (!toTrash)
            done = file.remove();
        else if (!onHomeTrashDevice(QFileInfo(name).absolutePath()) || makeHomeTrash())
            done = file.moveToTrash();
        if (!done)
            ctx_.prompts.message(withReason(tr("Unable to delete %1.").arg(name),
                                            file.errorString()),
                                 Prompts::Icon::Warning, Prompts::Buttons::Ok);
    }
}
