// The Quick menu, the System Files and the two pop-up menus, through the window.
#include "dialogs/recentfiles.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/quickcommands.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QTabBar>
#include <QTest>

namespace {

// Works the menus without showing them. Emitting aboutToShow makes the window bring captions,
// enabling and visibility up to date, so a test has to call openMenu or openPopup again after each
// change before it reads an item.
class ListsTest : public MainWindowTest {
protected:
    // Made on the first call and kept, so all files of one test share a directory and a name given
    // twice means the same path.
    QString dir()
    {
        if (dir_.isEmpty())
            dir_ = testenv::freshDir(QStringLiteral("lists"));
        return dir_;
    }
    QString file(const QString& name, const QByteArray& bytes = "text\n")
    {
        return testenv::writeFile(dir() + QLatin1Char('/') + name, bytes);
    }
    // Selects the slot before it fetches the document, so the tab being filled is also the active
    // one. The tab's present name goes along as keepName, and the result is dropped: tests check
    // the tab instead.
    void openInto(int slot, const QString& path)
    {
        tabs().SelectTab(slot);
        Document& tab = tabs().document(slot);
        (void)window->fileCommands().OpenIntoActiveTab(tab, path, {.keepName = tab.name()});
    }
    QAction* item(const char* name) { return window->item(QString::fromLatin1(name)); }
    void openMenu(const char* name) { Q_EMIT window->menus().menu(QString::fromLatin1(name))->aboutToShow(); }
    void openPopup(int n) { Q_EMIT window->popupMenu(n)->aboutToShow(); }
    QString quick(const QString& key) { return window->ini().readString(QStringLiteral("Quick"), key); }
    // Goes through the user's own steps: open the file, open the menu, choose the insert command.
    // It uses tab 1 each time, so after several calls that tab holds the path added last.
    void addToQuick(const QString& path)
    {
        openInto(1, path);
        openMenu("Quick1");
        window->runCommand(QStringLiteral("QuickAdd1Click"));
    }

    QString dir_;
};

}

// Added as a, c&d, B and stored as a, B, c&d: the order ignores case. By character code the
// capital B would come before the small a.
TEST_F(ListsTest, QuickAddKeepsTheListInOrderAndTheMenuShowsItAsShortenedCaptions)
{
    start();
    openMenu("Quick1");
    // An untitled tab has no file to insert, so braces stand in its place and the item is
    // disabled. With an empty list the separator and the first entry are hidden too.
    EXPECT_EQ(item("QuickAdd1")->text(), QStringLiteral("&Insert {}"));
    EXPECT_FALSE(item("QuickAdd1")->isEnabled());
    EXPECT_FALSE(item("sepQuick1")->isVisible());
    EXPECT_FALSE(item("Run1")->isVisible());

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
    // In a menu text a single ampersand marks the shortcut letter, so one that belongs to the file
    // name is doubled. The path is shortened first, so the doubling does not count towards its
    // length.
    EXPECT_EQ(item("Run3")->text(), QString(ShortenPath(c)).replace(QStringLiteral("&"), QStringLiteral("&&")));
    EXPECT_EQ(item("Run3")->statusTip(), QStringLiteral("Shift+Select to remove this Quick file name"));
    EXPECT_TRUE(item("Run3")->isVisible());
    EXPECT_FALSE(item("Run4")->isVisible());
}

// Checks two separate reasons for a disabled insert item: the active file is one of the System
// Files, or the list already has 20 entries.
TEST_F(ListsTest, SystemFilesCannotBeAddedAndTwentyEntriesFillTheList)
{
    start();
    openInto(1, QDir::homePath() + QStringLiteral("/.bashrc"));
    openMenu("Quick1");
    EXPECT_FALSE(item("QuickAdd1")->isEnabled());

    IniFile& ini = window->ini();
    ini.writeInteger(QStringLiteral("Quick"), QStringLiteral("Count"), 20);
    // The two-digit numbers, f01 to f20, keep the sorted order equal to the numeric one; with f2
    // and f10 the two would differ.
    for (int n = 1; n <= 20; ++n)
        ini.writeString(QStringLiteral("Quick"), QStringLiteral("Extra") + QString::number(n),
                        dir() + QStringLiteral("/f%1.txt").arg(n, 2, 10, QLatin1Char('0')));
    // The entries went straight into the ini file, so the list in memory has to be read again
    // before the menu can show them.
    window->quickCommands().LoadQuickList();
    // This file is neither on the list nor a System File, which leaves the full list as the reason
    // for the disabled item.
    openInto(2, file(QStringLiteral("free.txt")));
    openMenu("Quick1");
    EXPECT_FALSE(item("QuickAdd1")->isEnabled());
    EXPECT_TRUE(item("Run20")->isVisible());
}

TEST_F(ListsTest, StartUpLoadsHoldsAndSortsAHandWrittenList)
{
    // Has to be written before start(), because the list is read while the window starts. Count
    // claims 99 entries, but only three keys exist.
    testenv::writeFile(testenv::configDir() + QStringLiteral("/TABQUILL.INI"),
                       "[Settings]\nInstalled=1\n[Quick]\nCount=99\nExtra1=/z.txt\nExtra2=/A.txt\nExtra3=/m.txt\n");
    start();
    // Only the entries there are count; the list is sorted and stored so.
    EXPECT_EQ(window->quickCommands().list().count(), 3);
    EXPECT_EQ(quick(QStringLiteral("Count")), QStringLiteral("3"));
    EXPECT_EQ(quick(QStringLiteral("Extra1")), QStringLiteral("/A.txt"));
    EXPECT_EQ(quick(QStringLiteral("Extra2")), QStringLiteral("/m.txt"));
    EXPECT_EQ(quick(QStringLiteral("Extra3")), QStringLiteral("/z.txt"));
    openMenu("Quick1");
    EXPECT_TRUE(window->item(QStringLiteral("Run3"))->isVisible());
    EXPECT_FALSE(window->item(QStringLiteral("Run4"))->isVisible());
}

TEST_F(ListsTest, ChoosingOpensIntoAFreeTabWithoutARecentEntryAndShiftRemoves)
{
    start();
    const QString a = file(QStringLiteral("a.txt"), "alpha\n"), b = file(QStringLiteral("b.txt"));
    const QString c = file(QStringLiteral("c.txt"));
    for (const QString& f : {a, b, c})
        addToQuick(f);
    window->fileCommands().New1Click();
    window->fileCommands().recent().SaveRecentFiles();
    // Taken after the save, as the state to compare with: opening from the Quick list must leave
    // the recent files as they are.
    const QStringList recentBefore = window->fileCommands().recent().entries();

    window->runCommand(QStringLiteral("RunExtraClick"), 1);
    EXPECT_EQ(tabs().active().name(), a);
    EXPECT_EQ(editor(tabs().activeSlot())->paragraphText(1), QStringLiteral("alpha"));
    EXPECT_EQ(window->fileCommands().recent().entries(), recentBefore);

    // Stands in for the keyboard, and stays in force for the rest of the test: from here on each
    // choice counts as made with Shift held.
    window->quickCommands().shiftDown = [] { return true; };
    const int tabsOpen = tabs().activeSlot();
    // Removes entry 2, b.txt, and opens nothing. c.txt moves up from Extra3 to Extra2, and Extra3
    // then reads as empty, so no stale entry stays behind the new count of 2.
    window->runCommand(QStringLiteral("RunExtraClick"), 2);
    EXPECT_EQ(tabs().activeSlot(), tabsOpen);
    EXPECT_EQ(quick(QStringLiteral("Count")), QStringLiteral("2"));
    EXPECT_EQ(quick(QStringLiteral("Extra1")), a);
    EXPECT_EQ(quick(QStringLiteral("Extra2")), c);
    EXPECT_EQ(quick(QStringLiteral("Extra3")), QString());

    // Shift means nothing to a System Files entry: it opens.
    window->runCommand(QStringLiteral("RunExtraClick"), 22);
    EXPECT_EQ(tabs().active().name(), QDir::homePath() + QStringLiteral("/.bashrc"));
    EXPECT_EQ(window->quickCommands().list().count(), 2);

    // Entry 1 is removed twice because the rest moves up: first a.txt goes, then c.txt, which has
    // become number 1. With the last entry gone the whole section leaves the ini file.
    window->runCommand(QStringLiteral("RunExtraClick"), 1);
    window->runCommand(QStringLiteral("RunExtraClick"), 1);
    EXPECT_EQ(window->quickCommands().list().count(), 0);
    EXPECT_FALSE(iniText().contains(QStringLiteral("[Quick]")));
}

TEST_F(ListsTest, AQuickEntryWhoseFileIsGoneOpensAsANewFileOfThatName)
{
    start();
    const QString gone = file(QStringLiteral("gone.txt"));
    addToQuick(gone);
    window->fileCommands().New1Click();
    // Deleted only after it was added, so the entry is on the list while its file is missing.
    // Choosing it gives an empty editor under the old name, asks nothing and does not create the
    // file on disk.
    QFile::remove(gone);
    window->runCommand(QStringLiteral("RunExtraClick"), 1);
    EXPECT_EQ(tabs().active().name(), gone);
    EXPECT_TRUE(editor(tabs().activeSlot())->isEmpty());
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(ListsTest, SystemFilesShowTheirFullNamesAndTheLastOnlyWhileItExists)
{
    start();
    openMenu("SystemFiles1");
    const QString home = QDir::homePath();
    EXPECT_EQ(item("AUTOEXECBAT1")->text(), home + QStringLiteral("/.&profile"));
    EXPECT_EQ(item("CONFIGSYS1")->text(), home + QStringLiteral("/.&bashrc"));
    EXPECT_EQ(item("WININI1")->text(), testenv::configDir() + QStringLiteral("/&TABQUILL.INI"));
    EXPECT_EQ(item("SYSTEMINI1")->text(), QStringLiteral("/etc/&fstab"));
    EXPECT_EQ(item("PROTOCOLINI1")->text(), QStringLiteral("/etc/&hosts"));
    for (const char* name : {"AUTOEXECBAT1", "CONFIGSYS1", "WININI1", "SYSTEMINI1"})
        EXPECT_TRUE(item(name)->isVisible()) << name;
    // The expected value is worked out from the machine itself, so the test holds with and without
    // a hosts file. The four items above have to be visible in either case.
    EXPECT_EQ(item("PROTOCOLINI1")->isVisible(), QFileInfo::exists(QStringLiteral("/etc/hosts")));
}

TEST_F(ListsTest, ASystemFileThatCannotBeWrittenOpensAndItsSaveFailsLosingNothing)
{
    // ~/.bashrc made read-only by a read-only bind mount over it (root only).
    const QString bashrc = QDir::homePath() + QStringLiteral("/.bashrc");
    testenv::writeFile(bashrc, "alias ll='ls -l'\n");
    const auto mount = [](const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
    };
    // Binding the file onto itself makes it a mount of its own, which can then be made read-only
    // without touching the rest of the file system. Permission bits would not do, as root writes
    // past them.
    if (!mount({QStringLiteral("--bind"), bashrc, bashrc}))
        GTEST_SKIP() << "needs root to bind-mount a file";
    // Kept in a variable and asserted only after the umount at the end, so a failed remount does
    // not leave the bind mount behind.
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
        // After the failed save the editor still holds the new text and still counts as modified,
        // while the file keeps its old bytes.
        EXPECT_TRUE(editor(slot)->modified());
        EXPECT_EQ(editor(slot)->paragraphText(1), QStringLiteral("# mine"));
        EXPECT_EQ(testenv::readFile(bashrc), "alias ll='ls -l'\n");
        editor(slot)->setModified(false);
    }
    window.reset();
    QProcess::execute(QStringLiteral("umount"), {bashrc});
    ASSERT_TRUE(readOnly);
}

TEST_F(ListsTest, MoveToOffersOnlyUntitledTabsUnderTheirCaptionsAndNeverDropsAFile)
{
    start();
    openPopup(1);
    // An untitled active tab has no file to move.
    EXPECT_FALSE(item("MoveTo1")->isEnabled());
    EXPECT_FALSE(item("New2")->isEnabled());

    const QString one = file(QStringLiteral("one.txt")), three = file(QStringLiteral("three.txt"));
    // Tab 3 is filled before tab 1 because openInto selects its slot: tab 1 has to be the active
    // one when the popup opens.
    openInto(3, three);
    openInto(1, one);
    openPopup(1);
    EXPECT_TRUE(item("MoveTo1")->isEnabled());
    EXPECT_TRUE(item("New2")->isEnabled());
    for (int n = 1; n <= TabSlots::Count; ++n) {
        QAction* target = window->item(QStringLiteral("tab") + QString::number(n));
        EXPECT_EQ(target->text(), tabs().document(n).caption().stored) << n;
        // Tab 1 is the source and tab 3 holds a file, so both are disabled as targets; the
        // untitled tabs are enabled.
        EXPECT_EQ(target->isEnabled(), n != 1 && n != 3) << n;
    }
    EXPECT_EQ(item("tab3")->text(), QStringLiteral("three.txt"));
    EXPECT_EQ(item("Cut3")->statusTip(), item("Cut1")->statusTip());

    // Even when asked directly, a tab that holds a file takes no other.
    window->runCommand(QStringLiteral("MoveToClick"), 3);
    EXPECT_EQ(tabs().document(1).name(), one);
    EXPECT_EQ(tabs().document(3).name(), three);
    EXPECT_EQ(prompts.beeps, 1);

    // An untitled tab with typed text is offered (its save question comes first).
    editor(5)->replaceHighlight(QStringLiteral("typed"));
    // Fills the other slots, so the untitled tab 5 is the one target left. Once it gets a file as
    // well, Move To itself is disabled.
    for (int n = 2; n <= TabSlots::Count; ++n)
        if (n != 3 && n != 5)
            openInto(n, file(QStringLiteral("f%1.txt").arg(n)));
    tabs().SelectTab(1);
    openPopup(1);
    EXPECT_TRUE(item("MoveTo1")->isEnabled());
    EXPECT_TRUE(item("tab5")->isEnabled());
    openInto(5, file(QStringLiteral("last.txt")));
    tabs().SelectTab(1);
    openPopup(1);
    EXPECT_FALSE(item("MoveTo1")->isEnabled());
}

TEST_F(ListsTest, CloseInThePopupFollowsTheUntitledAndModifiedRule)
{
    start();
    // The hand over a tab, the arrow beside the tabs.
    QTabBar* tabSet = window->tabSet();
    QTest::mouseMove(tabSet, tabSet->tabRect(2).center());
    EXPECT_EQ(tabSet->cursor().shape(), Qt::PointingHandCursor);
    const QPoint beside(tabSet->tabRect(TabSlots::Count - 1).right() + 10, tabSet->height() / 2);
    // The point lies 10 pixels right of the last tab. It must still be inside the bar, or the
    // mouse move would not test the bar's own cursor.
    ASSERT_LT(beside.x(), tabSet->width());
    QTest::mouseMove(tabSet, beside);
    EXPECT_EQ(tabSet->cursor().shape(), Qt::ArrowCursor);
    openPopup(1);
    // The tab is untitled and unchanged, so there is nothing to close; typing one letter is enough
    // to enable the item.
    EXPECT_FALSE(item("New2")->isEnabled());
    editor(1)->replaceHighlight(QStringLiteral("x"));
    openPopup(1);
    EXPECT_TRUE(item("New2")->isEnabled());
}

// Large Buttons keeps its check mark but is enabled only with the toolbar on. Help Hints needs
// either bar: enabled with the status bar alone, disabled with neither, enabled again with the
// toolbar alone.
TEST_F(ListsTest, ToolbarPopupFollowsTheToolbarAndStatusBar)
{
    start();
    window->options().largeButtons = true;
    window->options().toolbar = false;
    window->options().statusbar = true;
    openPopup(2);
    EXPECT_TRUE(item("LargeButtons2")->isChecked());
    EXPECT_FALSE(item("LargeButtons2")->isEnabled());
    EXPECT_TRUE(item("HelpHints2")->isEnabled());
    window->options().statusbar = false;
    openPopup(2);
    EXPECT_FALSE(item("HelpHints2")->isEnabled());
    window->options().toolbar = true;
    openPopup(2);
    EXPECT_TRUE(item("LargeButtons2")->isEnabled());
    EXPECT_TRUE(item("HelpHints2")->isEnabled());
}
