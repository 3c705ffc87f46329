#include "mainwindow/filewatch.h"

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
// Bytes before a file's old end that must be unchanged for it to count as grown.
constexpr qint64 tailBytes = 4096;

bool caretAtEnd(const TextEditor& editor)
{
    const TextPos caret = editor.caretPos();
    const int last = editor.paragraphCount();
    return caret.line >= last && caret.column > editor.paragraphLength(last);
}

void caretToEnd(TextEditor& editor) { editor.setCaretPos({editor.paragraphCount(), INT_MAX}); }

// Reads length bytes at offset; fewer when the file is shorter by now.
QByteArray readAt(const QString& fileName, qint64 offset, qint64 length)
{
    QFile file(fileName);
    if (length <= 0 || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(offset))
        return {};
    return file.read(length);
}
}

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
        // A load names its tab after it has read the file.
        connect(&tab, &Document::nameChanged, this, [this, &tab] {
            readTail(tab);
            rewatch();
        });
        const auto fresh = [this, &tab] {
            state(tab) = {};
            readTail(tab);
            rewatch();
        };
        connect(&tab, &Document::textReplaced, this, fresh);
        connect(&tab, &Document::saved, this, fresh);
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
            ctx_.window.showNotice(tab.name()
                                   + QStringLiteral(" was deleted or moved away. Its text stays; Save writes it back."));
        return;
    }
    if (!now.regular) {
        ctx_.window.showNotice(tab.name() + QStringLiteral(" is no longer a file. Its text stays."));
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
    TabState& s = state(tab);
    const DiskStamp& had = tab.diskStamp();
    if (!s.tailValid || !(s.tailStamp == had) || now.inode != had.inode || now.device != had.device
        || now.size <= had.size)
        return false;
    // A line cut short could lose its end blanks to trimming twice over.
    if (ctx_.options.trimEnds && !s.tail.isEmpty() && !s.tail.endsWith('\n') && !s.tail.endsWith('\r'))
        return false;
    const QByteArray read = readAt(tab.name(), s.tailOffset, now.size - s.tailOffset);
    if (read.size() != now.size - s.tailOffset || !read.startsWith(s.tail))
        return false;
    TextEditor& editor = tab.editor();
    const bool atEnd = caretAtEnd(editor);
    if (!tab.appendFromDisk(QByteArrayView(read).sliced(s.tail.size()), now))
        return false;
    const qint64 keep = qMin<qint64>(tailBytes, read.size());
    s.tail = read.right(keep);
    s.tailOffset = now.size - keep;
    s.tailStamp = now;
    if (atEnd)
        caretToEnd(editor);   // the view follows the growing end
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
    const bool atEnd = caretAtEnd(editor);
    const TextPos caret = editor.caretPos();
    const int top = editor.topLine();
    tab.setTrimEnds(ctx_.options.trimEnds);
    IoResult loaded;
    {
        ProgressDisplay progress(ctx_.window, QStringLiteral("Loading ") + tab.name());
        loaded = tab.load(tab.name(), [&progress](qint64 done, qint64 total) { progress(done, total); });
    }
    lastReloadMs_ = int(took.elapsed());
    if (!loaded.done()) {
        state(tab).noted = now;
        if (loaded.status != IoStatus::Busy)
            ctx_.window.showNotice(tab.name() + QStringLiteral(" changed on disk and cannot be read again: ")
                                   + loaded.reason);
        else
            schedule();
        return;
    }
    if (atEnd) {
        caretToEnd(editor);
    } else {
        editor.setCaretPos(caret);
        editor.setTopLine(top);
    }
    ctx_.window.showNotice(tab.name() + QStringLiteral(" changed on disk and was read again."));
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
        tab.name() + QStringLiteral("\nhas been changed by another program. Read it again and lose your changes?"),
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

void FileWatch::readTail(Document& tab)
{
    TabState& s = state(tab);
    s.tailValid = false;
    const DiskStamp& stamp = tab.diskStamp();
    if (tab.isUntitled() || !stamp.exists || !stamp.regular)
        return;
    const qint64 offset = qMax<qint64>(0, stamp.size - tailBytes);
    QByteArray tail = readAt(tab.name(), offset, stamp.size - offset);
    // Only bytes read while the file still was what the tab holds count.
    if (tail.size() != stamp.size - offset || !(StampOf(tab.name()) == stamp))
        return;
    s.tail = std::move(tail);
    s.tailOffset = offset;
    s.tailStamp = stamp;
    s.tailValid = true;
}
