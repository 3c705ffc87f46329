// SPDX-License-Identifier: GPL-3.0-or-later
// The pop-up menus of the editor and the toolbar, through the window.
#include "mainwindow/filetestutil.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTest>

namespace {

// Checks which items the editor's and the toolbar's pop-up menus offer, and in what state. A test
// brings the tabs or options into a certain state, opens the pop-up anew and then reads its items,
// because their state is brought up to date on opening. Reading them without a new openPopup shows
// the state of the time before. One test also checks the mouse cursor over the tab bar.
class PopupMenuTest : public FileTest {
protected:
    QString file(const QString& name) { return makeFile(name, "text\n"); }
    QAction* item(const char* name) { return window->item(QString::fromLatin1(name)); }
    // Sends the signal a menu gives just before it appears, so the items are updated without a
    // menu on screen that would have to be closed again.
    void openPopup(int n) { Q_EMIT window->popupMenu(n)->aboutToShow(); }
};

}

TEST_F(PopupMenuTest, MoveToOffersOnlyUntitledTabsUnderTheirCaptionsAndNeverDropsAFile)
{
    start();
    openPopup(1);
    // An untitled active tab has no file to move.
    EXPECT_FALSE(item("MoveTo1")->isEnabled());
    EXPECT_FALSE(item("New2")->isEnabled());

    const QString one = file(QStringLiteral("one.txt")), three = file(QStringLiteral("three.txt"));
    openInto(3, three);
    openInto(1, one);
    openPopup(1);
    EXPECT_TRUE(item("MoveTo1")->isEnabled());
    EXPECT_TRUE(item("New2")->isEnabled());
    for (int n = 1; n <= TabSlots::Count; ++n) {
        QAction* target = window->item(QStringLiteral("tab") + QString::number(n));
        EXPECT_EQ(target->text(), tabs().document(n).caption().stored) << n;
        // Tabs 1 and 3 hold files and are no targets; the others are untitled.
        EXPECT_EQ(target->isEnabled(), n != 1 && n != 3) << n;
    }
    EXPECT_EQ(item("tab3")->text(), QStringLiteral("three.txt"));
    EXPECT_EQ(item("Cut3")->statusTip(), item("Cut1")->statusTip());

    // Even when asked directly, a tab that holds a file takes no other.
    window->runCommand(QStringLiteral("MoveToClick"), 3);
    // The refused move changes neither tab and is answered by a single beep.
    EXPECT_EQ(tabs().document(1).name(), one);
    EXPECT_EQ(tabs().document(3).name(), three);
    EXPECT_EQ(prompts.beeps, 1);

    // An untitled tab with typed text is offered (its save question comes first).
    editor(5)->replaceHighlight(QStringLiteral("typed"));
    // Fills the tabs still free apart from 5, which makes the tab with typed text the only target
    // left.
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
    // With a file in tab 5 too, no target is left, so the whole submenu is disabled.
    EXPECT_FALSE(item("MoveTo1")->isEnabled());
}

TEST_F(PopupMenuTest, CloseInThePopupFollowsTheUntitledAndModifiedRule)
{
    start();
    // The hand over a tab, the arrow beside the tabs.
    QTabBar* tabSet = window->tabSet();
    QTest::mouseMove(tabSet, tabSet->tabRect(2).center());
    EXPECT_EQ(tabSet->cursor().shape(), Qt::PointingHandCursor);
    const QPoint beside(tabSet->tabRect(TabSlots::Count - 1).right() + 10, tabSet->height() / 2);
    // The point must lie inside the tab bar, or the check of the arrow would say nothing about the
    // free space beside the tabs.
    ASSERT_LT(beside.x(), tabSet->width());
    QTest::mouseMove(tabSet, beside);
    EXPECT_EQ(tabSet->cursor().shape(), Qt::ArrowCursor);
    openPopup(1);
    EXPECT_FALSE(item("New2")->isEnabled());
    editor(1)->replaceHighlight(QStringLiteral("x"));
    openPopup(1);
    EXPECT_TRUE(item("New2")->isEnabled());
}

TEST_F(PopupMenuTest, ToolbarPopupFollowsTheToolbarAndStatusBar)
{
    start();
    window->options().largeButtons = true;
    window->options().toolbar = false;
    window->options().statusbar = true;
    openPopup(2);
    EXPECT_TRUE(item("LargeButtons2")->isChecked());
    // The button size cannot be changed while the toolbar is hidden, but the check mark still
    // shows the setting.
    EXPECT_FALSE(item("LargeButtons2")->isEnabled());
    EXPECT_TRUE(item("HelpHints2")->isEnabled());
    window->options().statusbar = false;
    openPopup(2);
    EXPECT_FALSE(item("HelpHints2")->isEnabled());
    window->options().toolbar = true;
    openPopup(2);
    EXPECT_TRUE(item("LargeButtons2")->isEnabled());
    // Hints need one of the two bars: available with only the status bar or only the toolbar, and
    // disabled when both are hidden.
    EXPECT_TRUE(item("HelpHints2")->isEnabled());
}
