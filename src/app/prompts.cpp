// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prompts.h"

#include "app/inputfrm.h"
#include "app/settings.h"
#include "fileio/filenames.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace {

QMessageBox::Icon boxIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Warning: return QMessageBox::Warning;
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Confirmation: return QMessageBox::Question;
    case Prompts::Icon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Prompts::Buttons buttons)
{
    switch (buttons) {
    case Prompts::Buttons::Ok: return QMessageBox::Ok;
    case Prompts::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompts::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompts::Buttons::RetryIgnore: return QMessageBox::Retry | QMessageBox::Ignore;
    case Prompts::Buttons::RecoverLaterDiscard: return QMessageBox::NoButton;   // buttons of its own
    }
    return QMessageBox::Ok;
}

Prompts::Answer toAnswer(int button)
{
    switch (button) {
    case QMessageBox::Yes: return Prompts::Answer::Yes;
    case QMessageBox::No: return Prompts::Answer::No;
    case QMessageBox::Cancel: return Prompts::Answer::Cancel;
    case QMessageBox::Retry: return Prompts::Answer::Retry;
    case QMessageBox::Ignore: return Prompts::Answer::Ignore;
    default: return Prompts::Answer::Ok;
    }
}

// The cursor goes back to the arrow before any question.
struct ArrowCursor {
    int restored = 0;
    ArrowCursor()
    {
        while (QApplication::overrideCursor()) {
            QApplication::restoreOverrideCursor();
            ++restored;
        }
    }
    ~ArrowCursor()
    {
        for (int i = 0; i < restored; ++i)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
};

// Qt's open dialog turns a name that does not exist away with its own
// message; here it is returned, for the caller to offer to create it.
class OpenDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    bool missingReturned = false;
    void accept() override
    {
        if (!missingReturned) {
            QFileDialog::accept();
            return;
        }
        const QStringList files = selectedFiles();
        const auto missing = [](const QString& file) { return !QFileInfo::exists(file); };
        const auto folder = [](const QString& file) { return QFileInfo(file).isDir(); };
        if (std::any_of(files.begin(), files.end(), missing) && std::none_of(files.begin(), files.end(), folder)) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

}

// Message buttons carry words only, whatever pictures the desktop's style adds.
static Prompts::Answer runBox(QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    return toAnswer(box.exec());
}

// Recovered work goes only on a deliberate choice: Enter recovers, Esc puts
// the question off, and Discard has no accelerator, which a message box
// would take from a bare letter typed into it.
static Prompts::Answer runRecoveryBox(QMessageBox& box)
{
    QPushButton* recover = box.addButton(QCoreApplication::translate("Prompts", "&Recover"), QMessageBox::AcceptRole);
    QPushButton* later = box.addButton(QCoreApplication::translate("Prompts", "&Later"), QMessageBox::RejectRole);
    QPushButton* discard = box.addButton(QCoreApplication::translate("Prompts", "Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(later);
    (void)runBox(box);
    const QAbstractButton* clicked = box.clickedButton();
    return clicked == recover ? Prompts::Answer::Yes : clicked == discard ? Prompts::Answer::No : Prompts::Answer::Cancel;
}

Prompts::Answer QtPrompts::message(const QString& text, Icon icon, Buttons buttons)
{
    ArrowCursor arrow;
    QMessageBox box(boxIcon(icon), QApplication::applicationName(), text, boxButtons(buttons), parent_);
    return buttons == Buttons::RecoverLaterDiscard ? runRecoveryBox(box) : runBox(box);
}

Prompts::Answer QtPrompts::question(const QString& title, const QString& text, Icon icon, Buttons buttons)
{
    ArrowCursor arrow;
    QMessageBox box(boxIcon(icon), title, text, boxButtons(buttons), parent_);
    return buttons == Buttons::RecoverLaterDiscard ? runRecoveryBox(box) : runBox(box);
}

Prompts::FileDialogResult QtPrompts::openFiles(const FileDialogRequest& request)
{
    ArrowCursor arrow;
    OpenDialog dialog(parent_, request.title, request.directory);
    dialog.missingReturned = request.missingReturned;
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    FileDialogResult result;
    if (dialog.exec() == QDialog::Accepted) {
        result.files = dialog.selectedFiles();
        result.selectedFilter = request.filters.indexOf(dialog.selectedNameFilter());
    }
    return result;
}

Prompts::FileDialogResult QtPrompts::saveFile(const FileDialogRequest& request)
{
    ArrowCursor arrow;
    QFileDialog dialog(parent_, request.title, request.directory);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Asked by chooseSaveName, for the name with its extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    FileDialogResult result;
    if (dialog.exec() == QDialog::Accepted) {
        result.files = dialog.selectedFiles();
        result.selectedFilter = request.filters.indexOf(dialog.selectedNameFilter());
    }
    return result;
}

namespace {

// The family list of Qt's font dialog: the list whose every entry is a family.
QListView* familyList(const QFontDialog& dialog)
{
    const QStringList families = QFontDatabase::families();
    for (QListView* list : dialog.findChildren<QListView*>()) {
        const QAbstractItemModel* model = list->model();
        bool all = model && model->rowCount() > 0;
        for (int row = 0; all && row < model->rowCount(); ++row)
            all = families.contains(model->index(row, 0).data().toString());
        if (all)
            return list;
    }
    return nullptr;
}

// Qt's database counts an alias such as "Monospace" as fixed-pitch whatever
// face it stands for; the editor takes a face only when the one the name
// resolves to is fixed-pitch, so the dialog lists only those.
void listOnlyFixedPitchFaces(QFontDialog& dialog)
{
    QListView* list = familyList(dialog);
    if (!list)
        return;
    const auto hideRefused = [list] {
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row)
            list->setRowHidden(row, !FixedPitchFace(QFont(model->index(row, 0).data().toString())));
    };
    hideRefused();
    // The dialog fills its list again for another writing system.
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, hideRefused);
    // Typing a name in the list can land on a hidden row: the next listed one is taken instead.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, list,
                     [list](const QModelIndex& current) {
                         if (!current.isValid() || !list->isRowHidden(current.row()))
                             return;
                         const int rows = list->model()->rowCount();
                         for (int step = 1; step < rows; ++step)
                             for (const int row : {current.row() + step, current.row() - step})
                                 if (row >= 0 && row < rows && !list->isRowHidden(row)) {
                                     list->setCurrentIndex(list->model()->index(row, 0));
                                     return;
                                 }
                     });
}

}

bool FixedPitchFace(const QFont& font) { return QFontInfo(font).fixedPitch(); }

std::optional<QFont> QtPrompts::chooseFont(const QFont& current, bool fixedPitchOnly)
{
    ArrowCursor arrow;
    // Qt's own dialog, whose list can be held to the faces the editor takes.
    QFontDialog dialog(current, parent_);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (fixedPitchOnly) {
        dialog.setOption(QFontDialog::MonospacedFonts);
        listOnlyFixedPitchFaces(dialog);
        // The dialog shows its list for these options only from here on.
        dialog.setCurrentFont(current);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

std::optional<QString> QtPrompts::askValue(const QString& caption, const QString& prompt,
                                           const QStringList& history, const QString& preset)
{
    ArrowCursor arrow;
    TInputfrm dialog(parent_);
    dialog.setup(caption, prompt, history, preset);
    // Centred over the window, even where that leaves it partly off the screen.
    dialog.adjustSize();
    if (parent_)
        CentreOver(dialog, *parent_);
    if (dialog.exec() != QDialog::Accepted || !dialog.confirmed())
        return std::nullopt;
    return dialog.text();
}

void QtPrompts::beep() { QApplication::beep(); }

// --- The file-naming rules of every file dialog --------------------------

namespace {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The patterns of "Text Files (*.txt *.text)".
QStringList filterPatterns(const QString& qtNameFilter)
{
    const qsizetype open = qtNameFilter.lastIndexOf(QLatin1Char('('));
    return qtNameFilter.mid(open + 1).chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The extensions a filter names outright: "txt" of "*.txt", none of "*.htm*".
QStringList filterExtensions(const QString& qtNameFilter)
{
    QStringList extensions;
    for (const QString& pattern : filterPatterns(qtNameFilter)) {
        const QString extension = pattern.mid(2);
        if (pattern.startsWith(QLatin1String("*.")) && !extension.isEmpty()
            && !extension.contains(QLatin1Char('*')) && !extension.contains(QLatin1Char('?'))
            && !extension.contains(QLatin1Char('[')))
            extensions += extension;
    }
    return extensions;
}

bool hasExtension(const QString& name) { return QFileInfo(name).fileName().lastIndexOf(QLatin1Char('.')) > 0; }

int chosenFilter(const Prompts::FileDialogRequest& request, int chosen)
{
    return chosen >= 0 && chosen < request.filters.size() ? chosen : request.selectedFilter;
}

// A name whose folder is not there cannot be written; the dialog is shown again.
bool folderMissing(Prompts& prompts, const QString& fullName)
{
    const QString folder = QFileInfo(fullName).absolutePath();
    if (QFileInfo(folder).isDir())
        return false;
    prompts.message(QCoreApplication::translate("Prompts", "The folder %1 does not exist.").arg(quoted(folder)),
                    Prompts::Icon::Warning, Prompts::Buttons::Ok);
    return true;
}

}

bool IsAllFilesFilter(const QString& qtNameFilter)
{
    for (const QString& pattern : filterPatterns(qtNameFilter))
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
            return true;
    return false;
}

QString WithDefaultExtension(const QString& name, const Prompts::FileDialogRequest& request, int chosen)
{
    const int filter = chosenFilter(request, chosen);
    if (request.defaultSuffix.isEmpty() || hasExtension(name)
        || (filter >= 0 && filter < request.filters.size() && IsAllFilesFilter(request.filters.at(filter))))
        return name;
    return name + QLatin1Char('.') + request.defaultSuffix;
}

std::optional<QString> Prompts::chooseSaveName(FileDialogRequest request)
{
    for (;;) {
        const FileDialogResult result = saveFile(request);
        if (result.files.isEmpty())
            return std::nullopt;
        request.selectedFilter = chosenFilter(request, result.selectedFilter);
        // The question is about the name that will really be written.
        const QString name = FullFileName(WithDefaultExtension(result.files.first(), request, request.selectedFilter));
        request.fileName = name;
        if (folderMissing(*this, name))
            continue;
        if (QFileInfo::exists(name)
            && message(QCoreApplication::translate("Prompts", "%1 already exists.\nDo you want to replace it?").arg(name),
                       Icon::Warning, Buttons::YesNo)
                   != Answer::Yes)
            continue;
        return name;
    }
}

QStringList Prompts::chooseOpenNames(FileDialogRequest request)
{
    request.missingReturned = true;
    for (;;) {
        const FileDialogResult result = openFiles(request);
        if (result.files.isEmpty())
            return {};
        request.selectedFilter = chosenFilter(request, result.selectedFilter);
        const QString filter = request.filters.value(request.selectedFilter);
        QStringList names;
        for (const QString& picked : result.files) {
            QString name = FullFileName(picked);
            if (!QFileInfo::exists(name) && !hasExtension(name) && !IsAllFilesFilter(filter)) {
                for (const QString& extension : filterExtensions(filter)) {
                    if (QFileInfo::exists(name + QLatin1Char('.') + extension)) {
                        name += QLatin1Char('.') + extension;
                        break;
                    }
                }
            }
            if (!QFileInfo::exists(name)) {
                // A new file, named as Save As would name it.
                name = FullFileName(WithDefaultExtension(name, request, request.selectedFilter));
                request.fileName = name;
                if (folderMissing(*this, name))
                    break;
                if (!QFileInfo::exists(name)
                    && message(QCoreApplication::translate("Prompts", "%1 does not exist.\nCreate it?").arg(quoted(name)),
                               Icon::Confirmation, Buttons::YesNo)
                           != Answer::Yes)
                    break;
            }
            names += name;
        }
        if (names.size() == result.files.size())
            return names;
    }
}

int Prompts::showDialog(QDialog&) { return QDialog::Rejected; }

int QtPrompts::showDialog(QDialog& dialog)
{
    ArrowCursor arrow;
    return dialog.exec();
}
