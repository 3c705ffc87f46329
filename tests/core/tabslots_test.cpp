// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/mainwindowfixture.h"

#include "mainwindow/tabcommands.h"

#include <QTabBar>
#include <QTest>

// Checks the naming rules for untitled tabs and captions, then drives a started window through its
// tab slots, the tab defaults and the settings file. Slots count from 1, and TabSlots::Count is
// the last one. The window tests call start() first, since the tabs and editors they look at
// belong to the window; the exception is the test that needs a settings file in place before the
// start. Switching tabs moves both activeSlot() and LastAccessedTab, so the tests follow the two
// together.
TEST(TabSlotRules, UntitledNames)
{
    EXPECT_EQ(UntitledName(3), QStringLiteral("   3   "));
    EXPECT_TRUE(IsUntitledName(QStringLiteral("   3   ")));
    EXPECT_TRUE(IsUntitledName(QStringLiteral("   anything   ")));
    // Two leading blanks are not enough, while the text between the blanks need not be a number.
    EXPECT_FALSE(IsUntitledName(QStringLiteral("  3   ")));
    EXPECT_FALSE(IsUntitledName(QStringLiteral("/home/u/a.txt")));
}

TEST(TabSlotRules, CaptionsKeepCaseAndShortenPastFourteen)
{
    // Stored and shown texts are cut differently: a name of exactly 14 characters is shown whole
    // yet stored as its first 12. The dot in "/a.b/plain" belongs to the folder and must not
    // affect the caption, and an untitled name keeps its blanks.
    const struct {
        const char* fileName;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"/home/u/ReadMe.TXT", "ReadMe.TXT", "ReadMe.TXT"},
        {"/home/u/Exactly14chars", "Exactly14cha", "Exactly14chars"},
        {"/home/u/Fifteen-chars.x", "Fifteen-char", "Fifteen-char.."},
        {"/a.b/plain", "plain", "plain"},
        {"   5   ", "   5   ", "   5   "},
    };
    for (const auto& c : cases) {
        const TabCaption caption = TabCaptionFor(QString::fromUtf8(c.fileName));
        EXPECT_EQ(caption.stored, QString::fromUtf8(c.stored)) << c.fileName;
        EXPECT_EQ(caption.shown, QString::fromUtf8(c.shown)) << c.fileName;
    }
}

using TabSlotsTest = MainWindowTest;

TEST_F(TabSlotsTest, StartsWithEightUntitledEditorsOnTabOne)
{
    start();
    EXPECT_EQ(tabs().activeSlot(), 1);
    EXPECT_EQ(tabs().LastAccessedTab, -1);
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        EXPECT_EQ(editor(slot)->objectName(), QStringLiteral("Memo%1").arg(slot));
        EXPECT_EQ(editor(slot)->tag(), slot);
        EXPECT_EQ(tabs().tabText(slot), UntitledName(slot));
        // The document has no tab size of its own (-1), so the editor shows the effective 8.
        EXPECT_EQ(tabs().document(slot).tabSize(), -1);
        EXPECT_EQ(editor(slot)->tabSize(), 8);
    }
    EXPECT_EQ(window->ActiveEditor(), editor(1));
}

TEST_F(TabSlotsTest, LastAccessedTabTogglesAndWaitsForFirstChange)
{
    start();
    // LastAccessedTab is still -1 here, so there is no tab to go back to.
    EXPECT_FALSE(window->item(QStringLiteral("Last1"))->isEnabled());
    tabs().SelectTab(2);
    tabs().SelectTab(5);
    EXPECT_TRUE(window->item(QStringLiteral("Last1"))->isEnabled());
    // The path 1, 2, 5 leaves 2 as the last tab. Going back to it records 5 in turn, which is why
    // the same command then returns to 5.
    window->runCommand(QStringLiteral("Last1Click"));
    EXPECT_EQ(tabs().activeSlot(), 2);
    window->runCommand(QStringLiteral("Last1Click"));
    EXPECT_EQ(tabs().activeSlot(), 5);
}

TEST_F(TabSlotsTest, SelectingTheActiveTabChangesNothing)
{
    start();
    tabs().SelectTab(4);
    ASSERT_EQ(tabs().LastAccessedTab, 1);
    // If this recorded the active tab, 4 would become its own predecessor and the way back to 1
    // would be lost.
    tabs().SelectTab(4);
    EXPECT_EQ(tabs().LastAccessedTab, 1);
}

TEST_F(TabSlotsTest, AltDigitOnTheActiveTabOnlyRecordsIt)
{
    start();
    // The argument counts from 0, so 2 selects tab 3.
    window->runCommand(QStringLiteral("GotoTab"), 2);   // Alt+3
    EXPECT_EQ(tabs().activeSlot(), 3);
    window->runCommand(QStringLiteral("GotoTab"), 2);
    EXPECT_EQ(tabs().activeSlot(), 3);
    // Unlike SelectTab on the active tab, the command overwrites the 1 left by the first switch
    // with 3 itself.
    EXPECT_EQ(tabs().LastAccessedTab, 3);
}

TEST_F(TabSlotsTest, ResetTabOptionsRestoresNewFileDefaults)
{
    start();
    tabs().SelectTab(2);
    TextEditor* memo = editor(2);
    // Each setting is moved off its default first, so that a reset which skips one of them fails
    // below.
    memo->setWordWrap(true);
    memo->setWrapToWindow(false);
    memo->setAutoIndentOn(true);
    memo->setTabSize(3);
    Document& tab = tabs().document(2);
    tab.setLeftMargin(5);
    // Sets the document's own size as well: the reset has to clear it to -1, not just put the
    // editor back to 8.
    tab.setTabSize(3, 8);
    ResetTabOptions(window->context(), tab);
    EXPECT_FALSE(memo->wordWrap());
    EXPECT_TRUE(memo->wrapToWindow());
    EXPECT_FALSE(memo->autoIndentOn());
    EXPECT_EQ(memo->tabSize(), 8);
    EXPECT_EQ(tab.leftMargin(), -1);
    EXPECT_EQ(tab.tabSize(), -1);
}

TEST_F(TabSlotsTest, FirstStartWritesDefaultFiltersAndInstalled)
{
    start();
    IniFile ini(testenv::configDir() + QStringLiteral("/TABQUILL.INI"));
    EXPECT_EQ(ini.readString(QStringLiteral("Filters"), QStringLiteral("1")), QStringLiteral("Text Files|*.txt"));
    EXPECT_EQ(ini.readString(QStringLiteral("Filters"), QStringLiteral("4")), QStringLiteral("All Files|*.*"));
    EXPECT_EQ(ini.readString(QStringLiteral("Settings"), QStringLiteral("FilterDefault")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Settings"), QStringLiteral("Installed")), QStringLiteral("1"));
}

TEST_F(TabSlotsTest, LaterStartLeavesChangedFiltersAlone)
{
    // Must be written before start(): Installed=1 marks the start as a later one, and key 1 is
    // where a first start would put its Text Files filter.
    testenv::writeFile(testenv::configDir() + QStringLiteral("/TABQUILL.INI"),
                       "[Settings]\nInstalled=1\n[Filters]\n1=Logs|*.log\n");
    start();
    EXPECT_TRUE(iniText().contains(QStringLiteral("1=Logs|*.log")));
    EXPECT_FALSE(iniText().contains(QStringLiteral("Text Files")));
}
