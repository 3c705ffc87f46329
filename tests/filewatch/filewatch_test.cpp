// SPDX-License-Identifier: GPL-3.0-or-later
// Files that other programs change while they are open: real files changed
// by a shell process, the window's event loop running meanwhile.
#include "mainwindow/filetestutil.h"
#include "filewatch/filewatch.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace {

class FileWatchTest : public FileTest {
protected:
    TEditfrm& startActive()
    {
        start();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get(), 2000);
        return *window;
    }
    // A command line run by another process, with the files' folder as its working directory.
    void shell(const QString& script)
    {
        QProcess sh;
        sh.setWorkingDirectory(dir());
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        ASSERT_TRUE(sh.waitForFinished(30000));
        ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    }
    QByteArray text(int slot) { return editor(slot)->textBytes().toByteArray(); }
    bool waitForText(int slot, const QByteArray& wanted, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return text(slot) == wanted; }, ms);
    }
    QString notice() { return window->statusPanel(6)->text(); }
    static QByteArray numbered(int lines, const char* word)
    {
        QByteArray bytes;
        for (int i = 1; i <= lines; ++i)
            bytes += word + QByteArray::number(i) + '\n';
        return bytes;
    }
};

TEST_F(FileWatchTest, AnUnmodifiedTabReadsItsFileAgainInPlace)
{
    struct Case {
        const char* name;
        const char* script;   // changes w.txt
    };
    const Case cases[] = {
        {"written in place", "sed 's/^line/LINE/' w.txt > w.new && cat w.new > w.txt && rm w.new"},
        {"renamed over", "sed 's/^line/LINE/' w.txt > w.new && mv w.new w.txt"},
        {"renamed over twice", "sed 's/^line/LINE/' w.txt > w.new && mv w.new w.txt && cp w.txt w.2 && mv w.2 w.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = makeFile(QStringLiteral("w.txt"), numbered(200, "line"));
        const QString other = makeFile(QStringLiteral("o.txt"), "other\n");
        startActive();
        ASSERT_EQ(openInto(2, file), OpenOutcome::Loaded);
        ASSERT_EQ(openInto(1, other), OpenOutcome::Loaded);
        editor(2)->setCaretPos({50, 3});
        editor(2)->setTopLine(40);
        shell(QString::fromLatin1(c.script));
        EXPECT_TRUE(waitForText(2, numbered(200, "LINE")));
        EXPECT_EQ(tabs().activeSlot(), 1);
        EXPECT_EQ(editor(2)->caretPos(), (TextPos{50, 3}));
        EXPECT_EQ(editor(2)->topLine(), 40);
        EXPECT_FALSE(tabs().document(2).modified());
        EXPECT_TRUE(notice().contains(QStringLiteral("was read again"))) << notice().toStdString();
        // Watched still after the rename: the next change comes in too.
        shell(QStringLiteral("printf 'again\\n' > w.new && mv w.new w.txt"));
        EXPECT_TRUE(waitForText(2, "again\n"));
        EXPECT_TRUE(prompts.asked.empty());
        window.reset();
        QDir(dir()).removeRecursively();
    }
}

TEST_F(FileWatchTest, AModifiedTabAsksOnceWhenTheUserIsAtIt)
{
    const QString file = makeFile(QStringLiteral("m.txt"), "mine\n");
    startActive();
    ASSERT_EQ(openInto(2, file), OpenOutcome::Loaded);
    type(2, QStringLiteral("edit"));
    tabs().SelectTab(1);
    for (int i = 0; i < 20; ++i)
        shell(QStringLiteral("printf 'theirs %1\\n' > m.txt").arg(i));
    // A look that starts after the last change has seen them all.
    const int checked = window->features().fileWatch.checks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->features().fileWatch.checks() > checked; }, 10000)) << "no look at the files";
    EXPECT_TRUE(prompts.asked.empty()) << prompts.lastText().toStdString();
    EXPECT_EQ(text(2), "mine\nedit");

    prompts.answers = {Prompts::Answer::No};
    tabs().SelectTab(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.asked.empty(); }, 3000));
    window->features().fileWatch.checkAll();   // a later look does not ask again
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith(file + QStringLiteral("\nhas been changed by another program")));
    EXPECT_EQ(text(2), "mine\nedit");
    EXPECT_TRUE(tabs().document(2).modified());
    // Kept over that change: Save writes without asking again.
    EXPECT_EQ(files().Save(tabs().document(2)), SaveOutcome::Saved);
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(testenv::readFile(file), "mine\nedit\n");
}

// Also when the file only grew: the edits go, the text is the file's.
TEST_F(FileWatchTest, YesToTheQuestionReadsTheFileAgain)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"printf 'theirs\\n' > y.txt", "theirs\n"},
        {"printf 'theirs\\n' >> y.txt", "mine\ntheirs\n"},
    };
    for (const auto& [script, wanted] : cases) {
        SCOPED_TRACE(script);
        const QString file = makeFile(QStringLiteral("y.txt"), "mine\n");
        startActive();
        ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
        type(1, QStringLiteral("edit"));
        prompts.answers = {Prompts::Answer::Yes};
        shell(QString::fromLatin1(script));
        EXPECT_TRUE(waitForText(1, wanted)) << text(1).toStdString();
        EXPECT_EQ(prompts.asked.size(), 1u);
        EXPECT_FALSE(tabs().document(1).modified());
        window.reset();
        prompts.asked.clear();
        QDir(dir()).removeRecursively();
    }
}

// Saving over someone else's change asks first; No writes nothing.
TEST_F(FileWatchTest, SaveAsksBeforeOverwritingAnotherProgramsChange)
{
    const QString file = makeFile(QStringLiteral("s.txt"), "first\n");
    start();
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    type(1, QStringLiteral("mine"));
    shell(QStringLiteral("printf 'theirs\\n' > s.txt"));
    prompts.answers = {Prompts::Answer::No};
    EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Cancelled);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Save over those changes?")));
    EXPECT_EQ(testenv::readFile(file), "theirs\n");
    EXPECT_TRUE(tabs().document(1).modified());

    prompts.answers = {Prompts::Answer::Yes};
    EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Saved);
    EXPECT_EQ(testenv::readFile(file), "first\nmine\n");
    // Our own save is no one else's change.
    type(1, QStringLiteral("more"));
    EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Saved);
    EXPECT_EQ(prompts.asked.size(), 2u);
}

TEST_F(FileWatchTest, AFileThatGoesAwayKeepsItsTextAndSaveWritesItBack)
{
    const QString file = makeFile(QStringLiteral("g.txt"), "kept\n");
    startActive();
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    shell(QStringLiteral("rm g.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice().contains(QStringLiteral("was deleted or moved away")); }, 5000))
        << notice().toStdString();
    EXPECT_EQ(text(1), "kept\n");
    EXPECT_EQ(tabs().document(1).name(), file);
    EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Saved);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(testenv::readFile(file), "kept\n");

    // Back under its name from another program: read again.
    shell(QStringLiteral("rm g.txt && sleep 0.2 && printf 'back\\n' > g.txt"));
    EXPECT_TRUE(waitForText(1, "back\n"));
}

TEST_F(FileWatchTest, AStormOfChangesAndADirectoryInTheFilesPlaceNeitherHangNorAsk)
{
    const QString file = makeFile(QStringLiteral("storm.txt"), "0\n");
    startActive();
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    QProcess writer;
    writer.setWorkingDirectory(dir());
    writer.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("i=0; while [ $i -lt 500 ]; do echo $i > storm.txt; "
                                                       "i=$((i+1)); done")});
    ASSERT_TRUE(writer.waitForStarted());
    // How long the event loop stalls meanwhile and how many looks the storm
    // costs are measured by bench_follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.state() == QProcess::NotRunning; }, 60000));
    EXPECT_TRUE(waitForText(1, "499\n"));
    shell(QStringLiteral("rm storm.txt && mkdir storm.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice().contains(QStringLiteral("no longer a file")); }, 5000))
        << notice().toStdString();
    EXPECT_EQ(text(1), "499\n");
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(FileWatchTest, AGrowingLogGetsOnlyItsNewBytesAndTheViewFollows)
{
    const QString file = makeFile(QStringLiteral("app.log"), numbered(300, "start "));
    startActive();
    window->options().trimEnds = true;
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    editor(1)->setCaretPos({editor(1)->paragraphCount(), 1});
    const int topBefore = editor(1)->topLine();
    for (int i = 0; i < 5; ++i) {
        shell(QStringLiteral("printf 'more %1  \\n' >> app.log").arg(i));
        EXPECT_TRUE(QTest::qWaitFor([&] { return text(1).endsWith("more " + QByteArray::number(i) + "\n"); }, 5000));
    }
    EXPECT_EQ(text(1), numbered(300, "start ") + "more 0\nmore 1\nmore 2\nmore 3\nmore 4\n");
    EXPECT_EQ(window->features().fileWatch.reloads(), 0);   // only the new bytes were read
    EXPECT_GE(window->features().fileWatch.follows(), 5);
    EXPECT_FALSE(tabs().document(1).modified());
    EXPECT_FALSE(editor(1)->canUndo());
    EXPECT_EQ(editor(1)->caretPos().line, editor(1)->paragraphCount());
    EXPECT_GE(editor(1)->topLine(), topBefore);

    // Earlier bytes changed as well: the whole file is read again.
    shell(QStringLiteral("sed -i 's/^start 1$/first/' app.log && printf 'end\\n' >> app.log"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(1).startsWith("first\n"); }, 5000));
    EXPECT_TRUE(text(1).endsWith("more 4\nend\n"));

    // A caret elsewhere stays where it is while the log grows.
    editor(1)->setCaretPos({10, 2});
    const QByteArray before = text(1);
    shell(QStringLiteral("printf 'tail\\n' >> app.log"));
    EXPECT_TRUE(waitForText(1, before + "tail\n"));
    EXPECT_EQ(editor(1)->caretPos(), (TextPos{10, 2}));

    // A line written in two pieces, cut in its middle.
    const int reloads = window->features().fileWatch.reloads();
    shell(QStringLiteral("printf 'cut' >> app.log"));
    EXPECT_TRUE(waitForText(1, before + "tail\ncut"));
    shell(QStringLiteral("printf ' short  \\n' >> app.log"));
    EXPECT_TRUE(waitForText(1, before + "tail\ncut short\n"));
    EXPECT_EQ(window->features().fileWatch.reloads(), reloads);
}

// A log that grows by a line longer than the editor lays out quickly is not
// followed (that would hang the window): the tab keeps its text and says why.
TEST_F(FileWatchTest, ALogThatGrowsByATooLongLineKeepsItsTextAndSaysSo)
{
    const QString file = makeFile(QStringLiteral("big.log"), numbered(20, "line "));
    startActive();
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    shell(QStringLiteral("head -c 2097152 /dev/zero | tr '\\0' x >> big.log && echo >> big.log"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice().contains(QStringLiteral("cannot be read again")); }, 10000))
        << notice().toStdString();
    EXPECT_TRUE(notice().contains(QStringLiteral("Line 21 "))) << notice().toStdString();
    EXPECT_EQ(text(1), numbered(20, "line "));
    EXPECT_FALSE(tabs().document(1).modified());
}

} // namespace

namespace {

// Another program rewrites the file in place and makes it longer, the change
// far from its end: no growth, the whole file is read again. Once with the
// text holding the file's bytes, once with blanks trimmed on loading (the
// bytes are then known from the file itself).
TEST_F(FileWatchTest, AFileRewrittenInPlaceAndMadeLongerIsReadAgainWhole)
{
    for (const bool trim : {false, true}) {
        SCOPED_TRACE(trim ? "trimmed on loading" : "read as it is");
        const QString file = makeFile(QStringLiteral("conf.ini"), "version=1\n" + numbered(800, trim ? "key " : "key"));
        startActive();
        window->options().trimEnds = trim;
        ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
        QCoreApplication::processEvents();   // what runs right after a load
        shell(QStringLiteral("echo grown >> conf.ini"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return text(1).endsWith("grown\n"); }, 5000));
        EXPECT_EQ(window->features().fileWatch.follows(), 1);
        EXPECT_EQ(window->features().fileWatch.reloads(), 0);

        shell(QStringLiteral("sed 's/^version=1/version=2/' conf.ini > e && echo more >> e && cat e > conf.ini && rm e"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return text(1).endsWith("more\n"); }, 5000));
        EXPECT_TRUE(text(1).startsWith("version=2\n")) << text(1).left(20).toStdString();
        EXPECT_EQ(window->features().fileWatch.reloads(), 1);
        EXPECT_FALSE(tabs().document(1).modified());
        window.reset();
        QDir(dir()).removeRecursively();
    }
}

// Reloads that catch the file empty or shorter for a moment leave the caret
// where they must; the next one puts it back on its line and column.
TEST_F(FileWatchTest, TheCaretKeepsItsLineAndColumnAcrossReloads)
{
    const char* between[] = {": > r.txt", "head -n 10 r.txt > e && cat e > r.txt && rm e"};
    for (const char* script : between) {
        SCOPED_TRACE(script);
        const QString file = makeFile(QStringLiteral("r.txt"), numbered(100, "row"));
        startActive();
        ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
        editor(1)->setCaretPos({50, 3});
        shell(QString::fromLatin1(script));
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor(1)->paragraphCount() <= 11; }, 5000));
        shell(QStringLiteral("cat > r.txt <<'EOF'\n") + QString::fromLatin1(numbered(100, "ROW")) + QStringLiteral("EOF"));
        EXPECT_TRUE(waitForText(1, numbered(100, "ROW")));
        EXPECT_EQ(editor(1)->caretPos(), (TextPos{50, 3}));
        window.reset();
        QDir(dir()).removeRecursively();
    }
}

// Once its file is gone the text is unsaved work: marked modified, Update
// says so and keeps it, and closing asks the save question.
TEST_F(FileWatchTest, AFileThatGoesAwayLeavesItsTextAsUnsavedWork)
{
    const QString file = makeFile(QStringLiteral("gone.txt"), "only copy\n");
    startActive();
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    shell(QStringLiteral("rm gone.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs().document(1).modified(); }, 5000));
    EXPECT_EQ(window->statusPanel(2)->text(), QStringLiteral("Mod"));

    window->runCommand(QStringLiteral("sbUpdateClick"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith(file + QStringLiteral("\nwas deleted or moved away")))
        << prompts.asked[0].text.toStdString();
    EXPECT_EQ(text(1), "only copy\n");
    EXPECT_EQ(name(1), file);

    prompts.answers = {Prompts::Answer::Cancel};
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.lastText(), file + QStringLiteral("\nhas changed; save it?"));
    EXPECT_EQ(text(1), "only copy\n");
}

} // namespace

namespace {

// Another program writes just after a load or while the watch reads a
// growth. What is only an append or a new time is followed, never read
// whole; a rewrite is read whole. Blanks are trimmed on loading, so the text
// is not the file's bytes and only what was read tells what it was made of.
TEST_F(FileWatchTest, AWriteMeanwhileIsFollowedWhenItOnlyAppends)
{
    struct Case {
        const char* name;
        bool whileAGrowthIsRead;   // else right after the load, before anything else runs
        const char* script;
        int reloads;
    };
    const Case cases[] = {
        {"appended after the load", false, "echo 'late ' >> w.log", 0},
        {"its time changed after the load", false, "touch -m -d '+1 hour' w.log", 0},
        {"appended while a growth is read", true, "echo 'late ' >> w.log", 0},
        {"rewritten in place and longer while a growth is read", true,
         "sed 's/^row1 $/ROW1 /' w.log > e && echo 'more ' >> e && cat e > w.log && rm e", 1},
    };
    QByteArray rows;
    for (int i = 1; i <= 400; ++i)
        rows += "row" + QByteArray::number(i) + " \n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = makeFile(QStringLiteral("w.log"), rows);
        startActive();
        window->options().trimEnds = true;
        ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
        const int looks = window->features().fileWatch.checks();
        bool written = false;
        if (c.whileAGrowthIsRead) {
            QCoreApplication::processEvents();
            FileWatchTesting::whileFollowing([&] {
                if (!std::exchange(written, true))
                    shell(QString::fromLatin1(c.script));
            });
            shell(QStringLiteral("echo 'early ' >> w.log"));
        } else {
            shell(QString::fromLatin1(c.script));
            written = true;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return written && window->features().fileWatch.checks() > looks
                   && text(1) == testenv::readFile(file).replace(" \n", "\n");
        }, 5000)) << text(1).right(30).toStdString();
        EXPECT_EQ(window->features().fileWatch.reloads(), c.reloads);
        EXPECT_FALSE(tabs().document(1).modified());
        FileWatchTesting::whileFollowing({});
        window.reset();
        QDir(dir()).removeRecursively();
    }
}

} // namespace
