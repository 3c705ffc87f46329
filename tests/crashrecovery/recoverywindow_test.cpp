// SPDX-License-Identifier: GPL-3.0-or-later
// Crash recovery through the real window: a window process is killed after
// typing, and the next start asks about each journal it left.
#include "mainwindow/filetestutil.h"
#include "crashrecovery/recoverycommands.h"
#include "recovery/journalreader.h"
#include "recovery/journalwriter.h"
#include "recovery/recovery.h"
#include "support/childoutput.h"
#include "windowhelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <random>
#include <sys/stat.h>

namespace {

QStringList journals()
{
    return QDir(testenv::stateDir()).entryList({QStringLiteral("*.tqj")}, QDir::Files);
}

class RecoveryWindowTest : public FileTest {
protected:
    // A window process opens file, types text (and untitled into tab 2) and is killed with SIGKILL.
    // Returns the journal records the child saw on disk before it died.
    qint64 typeAndKill(const QString& file, const QString& text, const QString& untitled = {})
    {
        return runAndKill(windowhelper::environment(file, text, untitled));
    }
    // The same, typing on after that: killed once it has `records` on disk and
    // `laterUs` microseconds more.
    qint64 typeOnAndKill(const QString& file, const QString& text, qint64 records, unsigned laterUs)
    {
        return runAndKill(windowhelper::environment(file, text, {}, true), records, laterUs);
    }
    qint64 runAndKill(const QProcessEnvironment& environment, qint64 records = 0, unsigned laterUs = 0)
    {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForStarted(10000)) {
            ADD_FAILURE() << "the window process did not start";
            return 0;
        }
        QByteArray out;
        EXPECT_TRUE(childoutput::readUntil(child, out, [&] { return out.contains("ready\n"); }, 60000))
            << out.toStdString() << child.readAllStandardError().toStdString();
        if (records > 0) {
            EXPECT_TRUE(childoutput::readUntil(
                child, out, [&] { return childoutput::lastFlushed(out) >= records; }, 120000))
                << "the window never had " << records << " records on disk";
            QThread::usleep(laterUs);
        }
        child.kill();   // SIGKILL
        EXPECT_TRUE(child.waitForFinished(10000));
        out += child.readAllStandardOutput();
        return childoutput::lastFlushed(out);
    }
    QByteArray text(int slot) { return editor(slot)->textBytes().toByteArray(); }
    // The first tab showing bytes, or 0.
    int tabHolding(const QByteArray& bytes)
    {
        for (int slot = 1; slot <= TabSlots::Count; ++slot)
            if (text(slot) == bytes)
                return slot;
        return 0;
    }
    QString notice() { return window->statusPanel(6)->text(); }
};

TEST_F(RecoveryWindowTest, YesReplaysTheEditsOntoTheUnchangedFileAndSavingRemovesTheJournal)
{
    const QString file = makeFile(QStringLiteral("notes.txt"), "one\ntwo\n");
    typeAndKill(file, QStringLiteral("three"), QStringLiteral("draft"));
    ASSERT_EQ(journals().size(), 2);

    prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
    start();
    ASSERT_EQ(prompts.asked.size(), 2u);
    const bool fileFirst = prompts.asked[0].text.contains(file);
    EXPECT_TRUE(prompts.asked[fileFirst ? 1 : 0].text.contains(QStringLiteral("untitled")));
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::RecoverLaterDiscard);

    const int fileTab = files().FindOpenTab(file);
    ASSERT_NE(fileTab, 0);
    EXPECT_EQ(text(fileTab), "one\ntwo\nthree");
    EXPECT_TRUE(tabs().document(fileTab).modified());
    int draftTab = 0;
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        if (slot != fileTab && text(slot) == "draft")
            draftTab = slot;
    ASSERT_NE(draftTab, 0);
    EXPECT_TRUE(tabs().document(draftTab).isUntitled());
    EXPECT_TRUE(tabs().document(draftTab).modified());
    // The crashed run's journals are gone; the recovered texts have journals of their own.
    EXPECT_EQ(journals().size(), 2);
    EXPECT_TRUE(window->features().recoveryCommands.journal(fileTab).isOpen());

    EXPECT_EQ(files().Save(tabs().document(fileTab)), SaveOutcome::Saved);
    EXPECT_EQ(testenv::readFile(file), "one\ntwo\nthree\n");
    EXPECT_EQ(journals().size(), 1);
}

// Deleted by another program, the file leaves its tab's text as the only
// copy: a crash before any edit still offers it at the next start.
TEST_F(RecoveryWindowTest, AFileDeletedOutsideIsOfferedAfterACrashWithNoEdit)
{
    const QString file = makeFile(QStringLiteral("gone.txt"), "only copy\n");
    QProcessEnvironment environment = windowhelper::environment(file, {});
    environment.insert(QStringLiteral("TQ_DELETE"), QStringLiteral("1"));
    runAndKill(environment);
    ASSERT_FALSE(QFile::exists(file));
    ASSERT_EQ(journals().size(), 1);

    prompts.answers = {Prompts::Answer::Yes};
    start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(file)) << prompts.asked[0].text.toStdString();
    const int recovered = tabHolding("only copy\n");
    ASSERT_NE(recovered, 0);
    EXPECT_TRUE(tabs().document(recovered).modified());
    EXPECT_EQ(files().Save(tabs().document(recovered)), SaveOutcome::Saved);
    EXPECT_EQ(testenv::readFile(file), "only copy\n");
}

TEST_F(RecoveryWindowTest, AFileChangedSinceOpensInItsOwnTabThatSaveAsPutsBesideIt)
{
    const QString file = makeFile(QStringLiteral("plan.txt"), "alpha\n");
    typeAndKill(file, QStringLiteral("beta"));
    testenv::writeFile(file, "someone else's\n");

    prompts.answers = {Prompts::Answer::Yes};
    start();
    const int recovered = tabHolding("alpha\nbeta");
    ASSERT_NE(recovered, 0);
    Document& tab = tabs().document(recovered);
    EXPECT_TRUE(tab.isUntitled());
    EXPECT_TRUE(tab.modified());
    EXPECT_TRUE(notice().contains(QStringLiteral("has changed since"))) << notice().toStdString();
    EXPECT_EQ(testenv::readFile(file), "someone else's\n");

    (void)files().SaveAs(tab);   // cancelled: only the offered name matters
    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_EQ(prompts.saveRequests[0].fileName, dir() + QStringLiteral("/plan (recovered).txt"));
}

TEST_F(RecoveryWindowTest, DiscardRemovesTheJournalAndTheNextStartAsksNothing)
{
    const QString file = makeFile(QStringLiteral("a.txt"), "a\n");
    typeAndKill(file, QStringLiteral("b"));
    prompts.answers = {Prompts::Answer::No};   // Discard
    start();
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(journals().isEmpty());
    EXPECT_EQ(files().FindOpenTab(file), 0);
    window.reset();
    prompts.asked.clear();
    start();
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(testenv::readFile(file), "a\n");
}

// Esc answers Later: the journal stays, the next start asks again, and so
// does File > Recover Unsaved Changes, shown while something waits.
TEST_F(RecoveryWindowTest, LaterKeepsTheJournalForTheNextStartAndTheFileMenu)
{
    const QString file = makeFile(QStringLiteral("later.txt"), "a\n");
    typeAndKill(file, QStringLiteral("b"));
    start();   // nothing scripted: the box is closed as Esc closes it
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::RecoverLaterDiscard);
    EXPECT_EQ(journals().size(), 1);
    EXPECT_EQ(files().FindOpenTab(file), 0);
    QAction* item = window->item(QStringLiteral("RecoverUnsavedChanges1"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->shortcut().isEmpty());
    window.reset();

    prompts.asked.clear();
    start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    item = window->item(QStringLiteral("RecoverUnsavedChanges1"));
    prompts.answers = {Prompts::Answer::Yes};
    item->trigger();
    EXPECT_EQ(prompts.asked.size(), 2u);
    const int tab = files().FindOpenTab(file);
    ASSERT_NE(tab, 0);
    EXPECT_EQ(text(tab), "a\nb");
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(journals().size(), 1);   // the recovered tab's own
}

TEST_F(RecoveryWindowTest, ADamagedJournalIsRefusedAndSetAside)
{
    const QString file = makeFile(QStringLiteral("d.txt"), "d\n");
    typeAndKill(file, QStringLiteral("e"));
    const QString journal = testenv::stateDir() + QLatin1Char('/') + journals().first();
    QByteArray bytes = testenv::readFile(journal);
    bytes[20] = char(bytes[20] ^ 0x5a);   // inside the header
    testenv::writeFile(journal, bytes);
    start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::Ok);
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral(".refused"))) << prompts.lastText().toStdString();
    EXPECT_TRUE(journals().isEmpty());
    EXPECT_EQ(files().FindOpenTab(file), 0);
}

// Killed while it types on: the next start recovers the first keys in order,
// at least as many as the window saw on disk, and never a damaged text.
TEST_F(RecoveryWindowTest, KilledAtManyMomentsWhileTypingRecoversAWholePrefix)
{
    std::mt19937 timing(1414);
    int withKeys = 0;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        QDir(testenv::stateDir()).removeRecursively();
        const QString file = makeFile(QStringLiteral("typing.txt"), "base\n");
        const qint64 records = 2 + qint64(timing() % 3000);   // the "0" and at least one key
        const qint64 flushed = typeOnAndKill(file, QStringLiteral("0"), records, unsigned(timing() % 20000));
        prompts.asked.clear();
        prompts.answers = {Prompts::Answer::Yes};
        start();
        ASSERT_EQ(prompts.asked.size(), 1u);
        const int tab = files().FindOpenTab(file);
        ASSERT_NE(tab, 0);
        const QByteArray got = text(tab);
        ASSERT_TRUE(got.startsWith("base\n0")) << got.left(40).toStdString();
        const QByteArray typed = got.mid(6);
        for (qsizetype i = 0; i < typed.size(); ++i)
            ASSERT_EQ(typed[i], char('a' + i % 26)) << "key " << i;
        // One record for the "0", then one a key.
        EXPECT_GE(typed.size(), flushed - 1);
        withKeys += typed.isEmpty() ? 0 : 1;
        window.reset();
    }
    EXPECT_EQ(withKeys, 8);   // every kill came after keys were on disk
}

// The ways a tab's unsaved changes stop mattering remove its journal.
TEST_F(RecoveryWindowTest, SaveCloseWithoutSavingUndoAndExitRemoveTheJournal)
{
    enum class End { Save, CloseNo, Undo, ExitNo };
    const std::pair<End, const char*> cases[] = {
        {End::Save, "Save"}, {End::CloseNo, "Close, No"}, {End::Undo, "Undo to the saved text"}, {End::ExitNo, "Exit, No"}};
    for (const auto& [end, name] : cases) {
        SCOPED_TRACE(name);
        QDir(testenv::stateDir()).removeRecursively();
        const QString file = makeFile(QStringLiteral("x.txt"), "x\n");
        start();
        ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
        type(1, QStringLiteral("y"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->features().recoveryCommands.journal(1).writer().flush().ok());
        ASSERT_EQ(journals().size(), 1);
        switch (end) {
        case End::Save:
            EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Saved);
            break;
        case End::CloseNo:
            prompts.answers = {Prompts::Answer::No};
            EXPECT_EQ(files().Close(tabs().document(1)), Proceed::Go);
            break;
        case End::Undo:
            editor(1)->undoEdit();
            break;
        case End::ExitNo:
            prompts.answers = {Prompts::Answer::No};
            EXPECT_TRUE(window->close());
            break;
        }
        EXPECT_TRUE(journals().isEmpty());
        window.reset();
    }
}

// A trimmed load's journal starts from the file, trimmed again on recovery
// the way the load trimmed it, with no copy of the text; when the file has
// changed since, from the file's copy beside the journal, trimmed too.
TEST_F(RecoveryWindowTest, AJournalOfATrimmedLoadStartsFromTheFileAndReplaysToTheTextShown)
{
    const QString file = makeFile(QStringLiteral("t.txt"), "a  \nb\t\nc \t");
    start();
    window->options().trimEnds = true;
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    ASSERT_EQ(text(1), "a\nb\nc");
    type(1, QStringLiteral("x"));
    QCoreApplication::processEvents();
    JournalWriter& writer = window->features().recoveryCommands.journal(1).writer();
    ASSERT_TRUE(writer.flush().ok());
    writer.waitForBaseCopy();
    const JournalContents contents = ReadJournal(writer.path());
    ASSERT_TRUE(contents.ok()) << contents.reason.toStdString();
    EXPECT_TRUE(contents.header.trimmedBase);
    ASSERT_EQ(contents.records.size(), 1u);
    EXPECT_EQ(contents.records.front().kind, journal::RecordKind::Insert);
    const RecoveredText r = Recover(contents);
    EXPECT_EQ(r.kind, RecoveryKind::IntoFile) << r.message.toStdString();
    EXPECT_EQ(r.text, text(1));

    testenv::writeFile(file, "someone else's text\n");
    const RecoveredText fromCopy = Recover(ReadJournal(writer.path()));
    EXPECT_EQ(fromCopy.kind, RecoveryKind::OwnTab) << fromCopy.message.toStdString();
    EXPECT_EQ(fromCopy.text, text(1));
}

} // namespace

namespace {

void makeFifo(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << std::strerror(errno);
}

} // namespace

// FIFOs where files belong never hold up the window: one named like a
// journal, a journal's file that is now one, an open file replaced by one.
TEST_F(RecoveryWindowTest, FifosInPlaceOfFilesNeverBlock)
{
    QDir().mkpath(testenv::stateDir());
    makeFifo(testenv::stateDir() + QStringLiteral("/tab0-1-0000abcd.tqj"));
    start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("not a file"))) << prompts.lastText().toStdString();
    EXPECT_TRUE(journals().isEmpty());
    window.reset();

    const QString file = makeFile(QStringLiteral("f.txt"), "one\n");
    typeAndKill(file, QStringLiteral("two"));
    QFile::remove(file);
    makeFifo(file);
    prompts.asked.clear();
    prompts.answers = {Prompts::Answer::Yes};
    start();
    const int recovered = tabHolding("one\ntwo");
    ASSERT_NE(recovered, 0);
    EXPECT_TRUE(tabs().document(recovered).isUntitled());
    window.reset();

    QFile::remove(file);
    makeFile(QStringLiteral("f.txt"), "one\n");
    start();
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    QFile::remove(file);
    makeFifo(file);
    type(1, QStringLiteral("x"));
    QCoreApplication::processEvents();
    JournalWriter& writer = window->features().recoveryCommands.journal(1).writer();
    ASSERT_TRUE(writer.flush().ok());
    EXPECT_EQ(Recover(ReadJournal(writer.path())).text, "one\nx");
}

// A journal that cannot be kept is told in a message box, once a session
// whichever tab meets it, not only in the status bar the next key clears.
TEST_F(RecoveryWindowTest, AJournalThatCannotBeKeptIsToldOnceInABox)
{
    start();
    QDir(testenv::stateDir()).removeRecursively();
    testenv::writeFile(testenv::stateDir(), "a file where the folder goes");
    type(1, QStringLiteral("a"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.asked.empty(); }, 5000));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Warning);
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::Ok);
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("cannot be kept for recovery"))) << prompts.lastText().toStdString();
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("not a folder"))) << prompts.lastText().toStdString();
    type(1, QStringLiteral("b"));
    type(2, QStringLiteral("c"));
    // The second tab met it too (the status bar says so at once); its box
    // would come from the event loop once the window is idle, before work
    // queued after it.
    const QString second = tabs().document(2).caption().shown.trimmed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice().contains(second + QStringLiteral(" cannot be kept")); }, 5000))
        << notice().toStdString();
    bool settled = false;
    QTimer::singleShot(0, window.get(), [&] { window->whenIdle([&settled] { settled = true; }); });
    ASSERT_TRUE(QTest::qWaitFor([&settled] { return settled; }, 5000));
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(tabs().document(2).modified());
    QFile::remove(testenv::stateDir());
}
