// SPDX-License-Identifier: GPL-3.0-or-later
// The Quick menu and the System Files, through the window.
#include "mainwindow/filetestutil.h"
#include "quick/quickcommands.h"

#include <QAction>
#include <QMenu>
#include <QProcess>

namespace {

// Drives the Quick list and the System Files entries by command name, the way the menus would, and
// checks the outcome in three places: the menu actions, the Quick section of the ini, and the open
// tabs. Each test calls start() before it touches the window, and anything start-up has to find,
// such as a hand-written ini or a mount, is set up ahead of that call. Captions, enabling and
// visibility are read after openMenu, which stands in for the user opening the menu.
class QuickTest : public FileTest {
protected:
    QString file(const QString& name, const QByteArray& bytes = "text\n") { return makeFile(name, bytes); }
    QAction* item(const char* name) { return window->item(QString::fromLatin1(name)); }
    // Emits the signal instead of popping the menu up, so whatever is connected to it runs without
    // an event loop. QAction::isVisible is the action's own flag, so it can be checked although no
    // menu is on screen.
    void openMenu(const char* name) { Q_EMIT window->menus().menu(QString::fromLatin1(name))->aboutToShow(); }
    QString quick(const QString& key) { return window->ini().readString(QStringLiteral("Quick"), key); }
    // Each call opens into the same tab, so afterwards that tab holds the path added last. The
    // menu is opened before the command, in the order a user would do it.
    void addToQuick(const QString& path)
    {
        openInto(1, path);
        openMenu("Quick1");
        window->runCommand(QStringLiteral("QuickAdd1Click"));
    }
};

}

TEST_F(QuickTest, QuickAddKeepsTheListInOrderAndTheMenuShowsItAsShortenedCaptions)
{
    start();
    openMenu("Quick1");
    // No file is open yet, so the caption has empty braces in place of a name and there is nothing
    // to insert.
    EXPECT_EQ(item("QuickAdd1")->text(), QStringLiteral("&Insert {}"));
    EXPECT_FALSE(item("QuickAdd1")->isEnabled());
    EXPECT_FALSE(item("sepQuick1")->isVisible());
    EXPECT_FALSE(item("Run1")->isVisible());

    // The names are picked for their order and their captions: by byte value "B" would come before
    // "a", so the expected a, B, c&d shows that case does not count, and the ampersand tests the
    // caption.
    const QString a = file(QStringLiteral("a.txt")), c = file(QStringLiteral("c&d.txt"));
    const QString b = file(QStringLiteral("B.txt"));
    addToQuick(a);
    addToQuick(c);
    addToQuick(b);
    EXPECT_EQ(quick(QStringLiteral("Count")), QStringLiteral("3"));
    EXPECT_EQ(quick(QStringLiteral("Extra1")), a);
    EXPECT_EQ(quick(QStringLiteral("Extra2")), b);
    EXPECT_EQ(quick(QStringLiteral("Extra3")), c);

    // The file of the tab is on the list now: it cannot go on twice.
    openMenu("Quick1");
    EXPECT_EQ(item("QuickAdd1")->text(), QStringLiteral("&Insert ") + b);
    EXPECT_FALSE(item("QuickAdd1")->isEnabled());
    EXPECT_TRUE(item("sepQuick1")->isVisible());
    EXPECT_EQ(item("Run2")->text(), ShortenPath(b));
    // Qt reads a single ampersand in an action's text as the shortcut mark, so one that belongs to
    // the file name has to be doubled.
    EXPECT_EQ(item("Run3")->text(), QString(ShortenPath(c)).replace(QStringLiteral("&"), QStringLiteral("&&")));
    EXPECT_EQ(item("Run3")->statusTip(), QStringLiteral("Shift+Select to remove this Quick file name"));
    EXPECT_TRUE(item("Run3")->isVisible());
    EXPECT_FALSE(item("Run4")->isVisible());
}

TEST_F(QuickTest, SystemFilesCannotBeAddedAndTwentyEntriesFillTheList)
{
    start();
    openInto(1, QDir::homePath() + QStringLiteral("/.bashrc"));
    openMenu("Quick1");
    EXPECT_FALSE(item("QuickAdd1")->isEnabled());

    IniFile& ini = window->ini();
    ini.writeInteger(QStringLiteral("Quick"), QStringLiteral("Count"), 20);
    // Zero-padded names, f01 to f20, sort the same as text and as numbers.
    for (int n = 1; n <= 20; ++n)
        ini.writeString(QStringLiteral("Quick"), QStringLiteral("Extra") + QString::number(n),
                        dir() + QStringLiteral("/f%1.txt").arg(n, 2, 10, QLatin1Char('0')));
    // The ini was changed after start-up, so the list has to be read again to hold the twenty
    // entries.
    window->features().quickCommands.LoadQuickList();
    // This file is neither on the list nor a System File, which leaves the full list as the reason
    // for the disabled item.
    openInto(2, file(QStringLiteral("free.txt")));
    openMenu("Quick1");
    EXPECT_FALSE(item("QuickAdd1")->isEnabled());
    EXPECT_TRUE(item("Run20")->isVisible());
}

TEST_F(QuickTest, StartUpLoadsHoldsAndSortsAHandWrittenList)
{
    // Count claims 99 but three entries follow, and they are out of order: /A.txt has to move from
    // Extra2 to Extra1.
    testenv::writeFile(testenv::configDir() + QStringLiteral("/TABQUILL.INI"),
                       "[Settings]\nInstalled=1\n[Quick]\nCount=99\nExtra1=/z.txt\nExtra2=/A.txt\nExtra3=/m.txt\n");
    start();
    // Only the entries there are count; the list is sorted and stored so.
    EXPECT_EQ(window->features().quickCommands.list().count(), 3);
    EXPECT_EQ(quick(QStringLiteral("Count")), QStringLiteral("3"));
    EXPECT_EQ(quick(QStringLiteral("Extra1")), QStringLiteral("/A.txt"));
    EXPECT_EQ(quick(QStringLiteral("Extra2")), QStringLiteral("/m.txt"));
    EXPECT_EQ(quick(QStringLiteral("Extra3")), QStringLiteral("/z.txt"));
    openMenu("Quick1");
    EXPECT_TRUE(window->item(QStringLiteral("Run3"))->isVisible());
    EXPECT_FALSE(window->item(QStringLiteral("Run4"))->isVisible());
}

TEST_F(QuickTest, ChoosingOpensIntoAFreeTabWithoutARecentEntryAndShiftRemoves)
{
    start();
    const QString a = file(QStringLiteral("a.txt"), "alpha\n"), b = file(QStringLiteral("b.txt"));
    const QString c = file(QStringLiteral("c.txt"));
    for (const QString& f : {a, b, c})
        addToQuick(f);
    // Moves on from the tab that still holds c.txt, so the entry chosen next has a free tab to
    // open into.
    window->runCommand(QStringLiteral("New1Click"));
    window->features().fileCommands.recent().SaveRecentFiles();
    const QStringList recentBefore = window->features().fileCommands.recent().entries();

    window->runCommand(QStringLiteral("RunExtraClick"), 1);
    EXPECT_EQ(tabs().active().name(), a);
    EXPECT_EQ(editor(tabs().activeSlot())->paragraphText(1), QStringLiteral("alpha"));
    EXPECT_EQ(window->features().fileCommands.recent().entries(), recentBefore);

    // Stands in for a held Shift key and stays in force for the rest of the test, so the later
    // choices of list entries remove them too.
    window->features().quickCommands.shiftDown = [] { return true; };
    const int tabsOpen = tabs().activeSlot();
    window->runCommand(QStringLiteral("RunExtraClick"), 2);
    EXPECT_EQ(tabs().activeSlot(), tabsOpen);
    EXPECT_EQ(quick(QStringLiteral("Count")), QStringLiteral("2"));
    EXPECT_EQ(quick(QStringLiteral("Extra1")), a);
    EXPECT_EQ(quick(QStringLiteral("Extra2")), c);
    // With b gone, c moves up from Extra3 to Extra2, and the key left over at the end must not
    // keep its old value.
    EXPECT_EQ(quick(QStringLiteral("Extra3")), QString());

    // Shift means nothing to a System Files entry: it opens.
    window->runCommand(QStringLiteral("RunExtraClick"), 22);
    EXPECT_EQ(tabs().active().name(), QDir::homePath() + QStringLiteral("/.bashrc"));
    EXPECT_EQ(window->features().quickCommands.list().count(), 2);

    // The same number twice: once a is removed, c becomes entry 1. Emptying the list also takes
    // the section out of the ini.
    window->runCommand(QStringLiteral("RunExtraClick"), 1);
    window->runCommand(QStringLiteral("RunExtraClick"), 1);
    EXPECT_EQ(window->features().quickCommands.list().count(), 0);
    EXPECT_FALSE(iniText().contains(QStringLiteral("[Quick]")));
}

TEST_F(QuickTest, AQuickEntryWhoseFileIsGoneOpensAsANewFileOfThatName)
{
    start();
    const QString gone = file(QStringLiteral("gone.txt"));
    addToQuick(gone);
    window->runCommand(QStringLiteral("New1Click"));
    // Deleted only now, because adding the entry had to open the file first.
    QFile::remove(gone);
    window->runCommand(QStringLiteral("RunExtraClick"), 1);
    EXPECT_EQ(tabs().active().name(), gone);
    EXPECT_TRUE(editor(tabs().activeSlot())->isEmpty());
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(QuickTest, SystemFilesShowTheirFullNamesAndTheLastOnlyWhileItExists)
{
    start();
    openMenu("SystemFiles1");
    const QString home = QDir::homePath();
    // The ampersand sits after the dot or the last slash, so the shortcut is the first letter of
    // the bare name.
    EXPECT_EQ(item("AUTOEXECBAT1")->text(), home + QStringLiteral("/.&profile"));
    EXPECT_EQ(item("CONFIGSYS1")->text(), home + QStringLiteral("/.&bashrc"));
    EXPECT_EQ(item("WININI1")->text(), testenv::configDir() + QStringLiteral("/&TABQUILL.INI"));
    EXPECT_EQ(item("SYSTEMINI1")->text(), QStringLiteral("/etc/&fstab"));
    EXPECT_EQ(item("PROTOCOLINI1")->text(), QStringLiteral("/etc/&hosts"));
    for (const char* name : {"AUTOEXECBAT1", "CONFIGSYS1", "WININI1", "SYSTEMINI1"})
        EXPECT_TRUE(item(name)->isVisible()) << name;
    // Compared with the machine the test runs on, so it holds with or without a hosts file.
    EXPECT_EQ(item("PROTOCOLINI1")->isVisible(), QFileInfo::exists(QStringLiteral("/etc/hosts")));
}

TEST_F(QuickTest, ASystemFileThatCannotBeWrittenOpensAndItsSaveFailsLosingNothing)
{
    // ~/.bashrc made read-only by a read-only bind mount over it (root only).
    const QString bashrc = QDir::homePath() + QStringLiteral("/.bashrc");
    // Written while the file can still be changed. Clearing the permission bits would not do
    // instead, since root writes regardless of them.
    testenv::writeFile(bashrc, "alias ll='ls -l'\n");
    const auto mount = [](const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
    };
    // Binding the file onto itself gives it a mount of its own, which the next call can turn
    // read-only without touching the file system around it.
    if (!mount({QStringLiteral("--bind"), bashrc, bashrc}))
        GTEST_SKIP() << "needs root to bind-mount a file";
    // Kept for the assertion at the end: asserting here would leave the test before umount and the
    // mount would stay behind.
    const bool readOnly = mount({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), bashrc});
    start();
    if (readOnly) {
        window->runCommand(QStringLiteral("RunExtraClick"), 22);
        const int slot = tabs().activeSlot();
        EXPECT_EQ(tabs().active().name(), bashrc);
        EXPECT_EQ(editor(slot)->paragraphText(1), QStringLiteral("alias ll='ls -l'"));
        editor(slot)->replaceHighlight(QStringLiteral("# mine\n"));
        window->runCommand(QStringLiteral("Save1Click"));
        ASSERT_FALSE(prompts.asked.empty());
        EXPECT_TRUE(prompts.asked.back().text.startsWith(QStringLiteral("Unable to write to \"") + bashrc + QStringLiteral("\".")));
        EXPECT_EQ(prompts.asked.back().buttons, Prompts::Buttons::RetryIgnore);
        EXPECT_TRUE(editor(slot)->modified());
        EXPECT_EQ(editor(slot)->paragraphText(1), QStringLiteral("# mine"));
        EXPECT_EQ(testenv::readFile(bashrc), "alias ll='ls -l'\n");
        // The failed save left the text marked as modified; the mark is cleared before the window
        // is destroyed.
        editor(slot)->setModifiedFlag(false);
    }
    // The window goes first, because a mount with a file still open on it is busy and cannot be
    // unmounted.
    window.reset();
    QProcess::execute(QStringLiteral("umount"), {bashrc});
    ASSERT_TRUE(readOnly);
}
