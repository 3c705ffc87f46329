// SPDX-License-Identifier: GPL-3.0-or-later
#include "filewatch/filewatch.h"

#include "app/prompts.h"
#include "app/settings.h"
#include "core/appcontext.h"
#include "core/documentsbusy.h"
#include "core/progressdisplay.h"
#include "editor/texteditor.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QWidget>
#include <climits>

namespace {
// A file is hashed and read in pieces of this size.
constexpr qint64 chunkBytes = 1 << 20;

bool caretAtEnd(const TextEditor& editor)
{
    const TextPos caret = editor.caretPos();
    const int last = editor.paragraphCount();
    return caret.line >= last && caret.column > editor.paragraphLength(last);
}

void caretToEnd(TextEditor& editor) { editor.setCaretPos({editor.paragraphCount(), INT_MAX}); }

std::function<void()>& followingHook()
{
    static std::function<void()> hook;
    return hook;
}

// Adds the next length bytes of file to bytes; false when fewer could be read.
bool readInto(QFile& file, qint64 length, FileBytes& bytes)
{
    // Read, not mapped: another program may cut the file short meanwhile (SIGBUS).
    QByteArray chunk(qMin(chunkBytes, length), Qt::Uninitialized);
    for (qint64 done = 0; done < length;) {
        const qint64 n = file.read(chunk.data(), qMin<qint64>(chunk.size(), length - done));
        if (n <= 0)
            return false;
        bytes.add(QByteArrayView(chunk.constData(), n));
        done += n;
    }
    return true;
}
}

void FileWatchTesting::whileFollowing(std::function<void()> hook) { followingHook() = std::move(hook); }

FileWatch::FileWatch(AppContext& context, QObject* parent) : QObject(parent), ctx_(context)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A dialog in front (a question, Find) works on the text as it is: the look waits.
        if (QApplication::activeModalWidget()) {
            schedule();
            return;
        }
        ctx_.window.whenIdle([this] { checkAll(); });
    });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { schedule(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { schedule(); });
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        Document& tab = ctx_.tabs.document(slot);
        const auto fresh = [this, &tab] {
            state(tab) = {};
            // A saved text that is not the file's bytes cannot tell later what they were.
            if (!tab.isUntitled() && !tab.textMatchesDisk() && !tab.fileBytes())
                QTimer::singleShot(0, this, [this, &tab] { hashFile(tab); });
            rewatch();
        };
        // A load names its tab after it has read the file.
        connect(&tab, &Document::nameChanged, this, fresh);
        connect(&tab, &Document::textReplaced, this, fresh);
        connect(&tab, &Document::saved, this, fresh);
        // An edit makes the text of a file that went away the user's own.
        const auto edited = [this, &tab] {
            if (!tab.replacingText())
                state(tab).goneMarked = false;
        };
        connect(&tab.editor(), &TextEditor::textInserted, this, edited);
        connect(&tab.editor(), &TextEditor::textDeleted, this, edited);
    }
    // A modified tab's question waits until the user is at that tab.
    connect(&ctx_.tabs, &TabSlots::tabClicked, this, [this] {
        ctx_.window.whenIdle([this] {
            check(ctx_.tabs.active());
            askIfDue(ctx_.tabs.active());
        });
    });
    ctx_.window.mainWidget()->installEventFilter(this);
}

bool FileWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Where the file system sends no notifications, coming back to the window looks again.
    if (event->type() == QEvent::WindowActivate && watched == ctx_.window.mainWidget())
        schedule();
    return QObject::eventFilter(watched, event);
}

void FileWatch::schedule()
{
    // However many notifications come, one round of looks per interval; a
    // slow reload spaces the rounds so that the window keeps up.
    if (!timer_.isActive())
        timer_.start(qMax(delayMs_, 2 * lastReloadMs_));
}

void FileWatch::rewatch()
{
    QSet<QString> wanted;
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        const Document& tab = ctx_.tabs.document(slot);
        if (tab.isUntitled())
            continue;
        const QFileInfo info(tab.name());
        // The folder tells of a file renamed over, removed or coming back.
        if (info.absoluteDir().exists())
            wanted.insert(info.absolutePath());
        if (info.exists())
            wanted.insert(tab.name());
    }
    QStringList drop;
    for (const QString& path : watcher_.files() + watcher_.directories())
        if (!wanted.contains(path))
            drop.append(path);
    if (!drop.isEmpty())
        (void)watcher_.removePaths(drop);
    const QStringList have = watcher_.files() + watcher_.directories();
    QStringList add;
    for (const QString& path : wanted)
        if (!have.contains(path))
            add.append(path);
    if (!add.isEmpty())
        (void)watcher_.addPaths(add);
}

void FileWatch::checkAll()
{
    ++checks_;
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        check(ctx_.tabs.document(slot));
    // A file renamed over is a new one to the watcher.
    rewatch();
    askIfDue(ctx_.tabs.active());
}

void FileWatch::check(Document& tab)
{
    if (tab.isUntitled() || DocumentsBusy::active())
        return;
    TabState& s = state(tab);
    const DiskStamp now = StampOf(tab.name());
    const DiskStamp& had = tab.diskStamp();
    if (now == had) {
        s.noted.reset();
        s.questionDue = false;
        return;
    }
    if (s.noted == now)
        return;   // this state was told about, asked about or tried already
    s.noted = now;
    if (!now.exists) {
        if (had.exists)
            fileGone(tab);
        return;
    }
    if (s.goneMarked && tab.modified()) {
        // Back before anyone edited the text: it is the file's again.
        s.goneMarked = false;
        tab.setModified(false);
    }
    if (!now.regular) {
        ctx_.window.showNotice(tr("%1 is no longer a file. Its text stays.").arg(tab.name()));
        return;
    }
    if (tab.modified()) {
        s.questionDue = true;
        return;
    }
    reload(tab, now);
}

bool FileWatch::follow(Document& tab, const DiskStamp& now)
{
    const DiskStamp& had = tab.diskStamp();
    // A modified text is no longer what the file was (Yes to the question reads it whole).
    if (tab.modified() || now.inode != had.inode || now.device != had.device || !knowDiskBytes(tab))
        return false;
    const FileBytes known = *tab.fileBytes();
    if (now.size < known.size)
        return false;
    // Trimming holds back blanks at the end of what it is given: a line cut
    // short right after them could lose them.
    if (now.size > known.size && ctx_.options.trimEnds && (known.last == ' ' || known.last == '\t'))
        return false;
    // Every byte the text was made of must still be the file's: a file
    // rewritten in place and made longer did not grow.
    QFile file(tab.name());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    FileBytes read;
    if (!readInto(file, known.size, read) || read.hash.digest() != known.hash.digest())
        return false;
    if (followingHook())
        followingHook()();
    // A writer may go on meanwhile. The tab takes the stamp from before the
    // reading, so whatever changed since makes the next look check every
    // byte again, and a rewrite is still caught then.
    const QByteArray grown = file.read(now.size - known.size);
    if (grown.size() != now.size - known.size)
        return false;
    TextEditor& editor = tab.editor();
    const Place wanted = placeWanted(tab);
    if (!tab.appendFromDisk(grown, now))
        return false;
    if (grown.isEmpty())
        return true;
    if (wanted.atEnd) {
        caretToEnd(editor);   // the view follows the growing end
    } else if (editor.caretPos() != wanted.caret) {
        // Its line is back after a reload that caught the file shorter.
        editor.setCaretPos(wanted.caret);
        editor.setTopLine(wanted.top);
    }
    placed(tab, wanted);
    return true;
}

void FileWatch::reload(Document& tab, const DiskStamp& now)
{
    QElapsedTimer took;
    took.start();
    if (follow(tab, now)) {
        ++follows_;
        lastReloadMs_ = int(took.elapsed());
        return;
    }
    ++reloads_;
    TextEditor& editor = tab.editor();
    const Place wanted = placeWanted(tab);
    tab.setTrimEnds(ctx_.options.trimEnds);
    IoResult loaded;
    {
        ProgressDisplay progress(ctx_.window, tr("Loading %1").arg(tab.name()));
        loaded = tab.load(tab.name(), [&progress](qint64 done, qint64 total) { progress(done, total); });
    }
    lastReloadMs_ = int(took.elapsed());
    if (!loaded.ok()) {
        state(tab).noted = now;
        if (loaded.status != IoStatus::Busy)
            ctx_.window.showNotice(
                tr("%1 changed on disk and cannot be read again: %2").arg(tab.name(), loaded.reason));
        else
            schedule();
        return;
    }
    if (wanted.atEnd) {
        caretToEnd(editor);
    } else {
        editor.setCaretPos(wanted.caret);
        editor.setTopLine(wanted.top);
    }
    placed(tab, wanted);
    ctx_.window.showNotice(tr("%1 changed on disk and was read again.").arg(tab.name()));
    ctx_.window.RefreshControls();
}

void FileWatch::askIfDue(Document& tab)
{
    TabState& s = state(tab);
    if (!s.questionDue || s.asking || DocumentsBusy::active() || &tab != &ctx_.tabs.active()
        || !ctx_.window.mainWidget()->isActiveWindow())
        return;
    s.questionDue = false;
    const DiskStamp asked = s.noted.value_or(DiskStamp{});
    if (!tab.modified()) {
        s.noted.reset();
        check(tab);
        return;
    }
    s.asking = true;
    const Prompts::Answer answer = ctx_.prompts.message(
        tr("%1\nhas been changed by another program. Read it again and lose your changes?").arg(tab.name()),
        Prompts::Icon::Warning, Prompts::Buttons::YesNo);
    s.asking = false;
    if (answer == Prompts::Answer::Yes) {
        const DiskStamp now = StampOf(tab.name());
        if (now.exists && now.regular)
            reload(tab, now);
    } else {
        // The text is kept over that version: Save writes it without asking again.
        tab.acceptDiskStamp(asked);
        s.noted.reset();
    }
}

void FileWatch::fileGone(Document& tab)
{
    // Its text is now the only copy: unsaved work, which the save questions protect.
    if (!tab.modified()) {
        tab.setModified(true);
        state(tab).goneMarked = true;
        ctx_.window.RefreshControls();
    }
    ctx_.window.showNotice(tr("%1 was deleted or moved away. Its text stays; Save writes it back.").arg(tab.name()));
}

bool FileWatch::knowDiskBytes(Document& tab)
{
    if (tab.fileBytes())
        return true;
    const DiskStamp& stamp = tab.diskStamp();
    const QByteArrayView text = tab.editor().textBytes();
    if (!tab.textMatchesDisk() || tab.modified() || text.size() != stamp.size)
        return false;
    FileBytes bytes;
    bytes.add(text);
    tab.setFileBytes(bytes);
    return true;
}

void FileWatch::hashFile(Document& tab)
{
    const DiskStamp stamp = tab.diskStamp();
    if (tab.isUntitled() || !stamp.exists || !stamp.regular || tab.fileBytes())
        return;
    QFile file(tab.name());
    FileBytes bytes;
    // Only bytes read while the file still was what the tab holds count.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !readInto(file, stamp.size, bytes)
        || !(StampOf(tab.name()) == stamp) || !(tab.diskStamp() == stamp))
        return;
    tab.setFileBytes(bytes);
}

FileWatch::Place FileWatch::placeWanted(Document& tab)
{
    const TextEditor& editor = tab.editor();
    const Place& last = state(tab).place;
    Place wanted;
    // Where the last reload had to leave the caret, the user's place still counts.
    if (last.valid && editor.caretPos() == last.leftCaret) {
        wanted.caret = last.caret;
        wanted.atEnd = last.atEnd;
    } else {
        wanted.caret = editor.caretPos();
        wanted.atEnd = caretAtEnd(editor);
    }
    wanted.top = last.valid && editor.topLine() == last.leftTop ? last.top : editor.topLine();
    return wanted;
}

void FileWatch::placed(Document& tab, const Place& wanted)
{
    Place& place = state(tab).place;
    place = wanted;
    place.leftCaret = tab.editor().caretPos();
    place.leftTop = tab.editor().topLine();
    place.valid = true;
}
