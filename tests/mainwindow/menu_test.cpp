// SPDX-License-Identifier: GPL-3.0-or-later
// The menus, toolbar, status bar and hints of the real window.
#include "app/translations.h"
#include "support/mainwindowfixture.h"
#include "view/toolbar.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <optional>
#include <QTest>
#include <QToolButton>

namespace {

class MenuTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base sets up first. The clipboard belongs to the whole process, so text left by an
        // earlier test would switch the Paste items on.
        MainWindowTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    // The editor reports caret and text changes as it paints.
    QString panel(int place)
    {
        // Pending paints have to run before the label is read, or it would still show the state
        // before the last key or caret move.
        QCoreApplication::processEvents();
        return window->statusPanel(place)->text();
    }
    QAction* item(const char* name) { return window->item(QString::fromLatin1(name)); }
    QToolButton* button(const char* name) { return window->toolbar().button(QString::fromLatin1(name)); }
    // Registers a handler that does nothing, then has the window enable its built items and
    // refresh its controls. A test can so look at an item's enabling rule without the real command
    // running.
    void record(const char* handler)
    {
        window->commands().add(QString::fromLatin1(handler), [](int) {});
        window->enableBuiltItems();
        window->RefreshControls();
    }
    // The visible entries of a menu as "caption<TAB>shortcut", separators as "-".
    static QStringList entries(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions()) {
            // Hidden entries are left out before separators are looked at, so a hidden separator
            // gives no "-" either.
            if (!a->isVisible())
                continue;
            if (a->isSeparator())
                out << QStringLiteral("-");
            else
                out << a->text() + (a->shortcut().isEmpty() ? QString() : QLatin1Char('\t') + a->shortcut().toString());
        }
        return out;
    }
};

TEST_F(MenuTest, MenuBarShowsTheMenusWithCaptionsAndShortcutsInOrder)
{
    start();
    QStringList tops;
    for (QAction* a : window->menuBar()->actions())
        tops << a->text();
    EXPECT_EQ(tops, (QStringList{"&File", "&Edit", "&Quick", "&Options", "&Help"}));
    EXPECT_EQ(entries(window->menus().menu("File1")),
              (QStringList{"&Open...\tCtrl+O", "&Update\tCtrl+U", "C&lose", "&Close All", "-", "&Save\tCtrl+S",
                           "Save &Backed Up", "Save &As...", "Sa&ve All", "-", "&Print...\tCtrl+P",
                           "Prin&t Setup...", "&Delete...", "-", "E&xit"}));
    EXPECT_EQ(entries(window->menus().menu("Edit1")),
              (QStringList{"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                           "&Paste\tCtrl+V", "&Delete\tDel", "-", "Select &All\tCtrl+A", "&Macro...\tF9", "Spi&ke",
                           "&Insert", "Ca&se", "&Lines", "-", "&Find...\tCtrl+F", "Find &Next\tF3",
                           "R&eplace...\tCtrl+H", "Find in All Ta&bs...\tCtrl+Shift+F", "-", "&Go To...\tCtrl+G",
                           "G&o To Next\tAlt+F3"}));
    EXPECT_EQ(entries(window->menus().menu("Shift1")),
              (QStringList{"Shift &Left\tCtrl+Shift+[", "Shift &Right\tCtrl+Shift+]", "Use &Tabs", "&Amount [1]...",
                           "-", "&Sort\tCtrl+Shift+S", "&Join\tCtrl+Shift+J"}));
    EXPECT_EQ(entries(window->menus().menu("Help1")), (QStringList{"&Notes\tF1", "&About"}));
    const QStringList options = entries(window->menus().menu("Options1"));
    // Only the tail of the Options menu is compared: mid(size - 3) keeps the last separator and
    // the two items below it.
    EXPECT_EQ(options.mid(options.size() - 3), (QStringList{"-", "Line N&umbers", "Always &On Top"}));
}

// With two items on one letter the key only moves the highlight between
// them: in English and in each language Tabquill speaks.
class AccessKeyTest : public MenuTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The language is installed before the test body calls start(), so the window builds its
        // captions with it already in place.
        translations.emplace(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base cleans up first and the translations go last.
        MenuTest::TearDown();
        translations.reset();
    }
    std::optional<Translations> translations;
};

INSTANTIATE_TEST_SUITE_P(Languages, AccessKeyTest, ::testing::Values("en_US", "de_DE"));

TEST_P(AccessKeyTest, NoMenuGivesOneAccessKeyToTwoItems)
{
    // Both sides must agree: language() is empty for en_US and not empty for de_DE. Without this
    // check a German translation that failed to load would let the test pass on English captions.
    ASSERT_EQ(translations->language().isEmpty(), GetParam() == std::string("en_US"));   // German is German
    const QString dir = testenv::freshDir(QStringLiteral("keys"));
    // Two files and the quick entry added below fill menus that would otherwise hold hidden
    // entries, and hidden entries are skipped by the check. The assertion on rec1 confirms that
    // the Recent list really was filled.
    start({testenv::writeFile(dir + "/first.txt", "x\n"), testenv::writeFile(dir + "/second.txt", "y\n")});
    window->runCommand("QuickAdd1Click");
    // Captions set at run time are in place as when each menu opens.
    for (const char* handler : {"Quick1Click", "SystemFiles1Click", "Global1Click", "PopupMenu1Popup",
                                "PopupMenu2Popup", "PopupMenu3Popup"})
        window->runCommand(QString::fromLatin1(handler));
    // These two updates are called directly, since no menu is really opened here to trigger them.
    window->updateOptionsMenu();
    window->updateNewFileDefaultsMenu();
    ASSERT_TRUE(item("rec1")->isVisible());

    // The work list starts with four sets of actions, the menu bar and three pop-up menus, and
    // grows as submenus are found.
    QList<std::pair<QString, QList<QAction*>>> menus{{"menu bar", window->menuBar()->actions()}};
    for (int n = 1; n <= 3; ++n)
        menus.append({window->popupMenu(n)->objectName(), window->popupMenu(n)->actions()});
    // The size is read again on each pass, so submenus appended in the loop body are visited in
    // turn, however deeply they are nested.
    for (qsizetype m = 0; m < menus.size(); ++m) {
        // A fresh table for each menu: the same letter may be used in two different menus, but not
        // twice within one.
        QHash<QChar, QString> taken;
        for (QAction* a : menus[m].second) {
            // A submenu is queued before the visibility test, so its items are checked even when
            // the entry that opens it is hidden.
            if (a->menu())
                menus.append({a->menu()->objectName(), a->menu()->actions()});
            const QChar key = accessKey(a->text());
            if (!a->isVisible() || a->isSeparator() || key.isNull())
                continue;
            EXPECT_FALSE(taken.contains(key)) << menus[m].first.toStdString() << ": \"" << a->text().toStdString()
                                              << "\" and \"" << taken.value(key).toStdString() << "\" share "
                                              << QString(key).toStdString();
            taken.insert(key, a->text());
        }
    }
    // Four lists were there from the start, so more than 12 means that at least nine submenus were
    // added. A walk that stopped early would otherwise pass without having compared much.
    EXPECT_GT(menus.size(), 12);   // every submenu was reached
}

TEST_F(MenuTest, HiddenItemsKeepTheirShortcutsOutsideTheMenus)
{
    start();
    for (const char* name : {"New3", "Undo2", "redo2", "deletenormal1", "find2", "replace2", "goto2", "wordwrap2",
                             "PageBreak1", "Last2", "nil1", "m81", "qmac26"}) {
        // The shortcut of an action that stands in no menu works only if the action is added to a
        // widget. Being a child of the window is not enough, so its place in window->actions() is
        // checked as well.
        QAction* action = item(name);
        ASSERT_TRUE(action) << name;
        EXPECT_EQ(action->parent(), window.get()) << name;
        EXPECT_TRUE(window->actions().contains(action)) << name;
        EXPECT_FALSE(action->shortcut().isEmpty()) << name;
    }
    EXPECT_EQ(item("qmac26")->shortcut(), QKeySequence("Ctrl+Alt+Z"));
    // Edit, Delete shows Del but leaves the key to the ordinary delete item.
    EXPECT_TRUE(item("Delete1")->shortcut().isEmpty());
    // Recent entries stand in the File menu, hidden until filled.
    EXPECT_TRUE(window->menus().menu("File1")->actions().contains(item("rec1")));
}

TEST_F(MenuTest, UntitledEmptyTabDisablesCloseUntilOneCharacterIsTyped)
{
    start();
    window->RefreshControls();
    for (const char* name : {"New1", "New3", "Update1", "Backup1", "Print1"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    EXPECT_FALSE(button("sbNew")->isEnabled());
    EXPECT_FALSE(button("sbSave")->isEnabled());
    // No RefreshControls follows the key press: the edit itself has to bring the items and the
    // toolbar buttons up to date.
    QTest::keyClicks(editor(1), "x");
    EXPECT_TRUE(item("New1")->isEnabled());
    EXPECT_TRUE(item("New3")->isEnabled());
    EXPECT_TRUE(button("sbNew")->isEnabled());
    // One typed character enables New1 but not Update1; the tab is still untitled.
    EXPECT_FALSE(item("Update1")->isEnabled());
}

TEST_F(MenuTest, PasteFollowsTheClipboardInMenuPopupAndToolbar)
{
    start();
    // With a handler in place, the items below can be disabled only by the clipboard rule and not
    // because their command is absent.
    record("PasteClick");
    EXPECT_FALSE(item("Paste1")->isEnabled());
    EXPECT_FALSE(item("Paste3")->isEnabled());
    EXPECT_FALSE(button("sbPaste")->isEnabled());
    // The window must react to the clipboard's own change signal, as nothing is refreshed by hand
    // between here and the checks. Clearing it again tests the way back.
    QGuiApplication::clipboard()->setText(QStringLiteral("some text"));
    EXPECT_TRUE(window->clipboardHasText());
    EXPECT_TRUE(item("Paste1")->isEnabled());
    EXPECT_TRUE(item("Paste3")->isEnabled());
    EXPECT_TRUE(button("sbPaste")->isEnabled());
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(item("Paste1")->isEnabled());
}

TEST_F(MenuTest, PrintFollowsItsRuleOnceBuilt)
{
    start();
    window->RefreshControls();
    EXPECT_FALSE(item("Print1")->isEnabled());   // nothing to print yet
    EXPECT_FALSE(button("sbPrint")->isEnabled());
    QTest::keyClicks(editor(1), "abc");
    window->RefreshControls();
    EXPECT_TRUE(item("Print1")->isEnabled());
    EXPECT_TRUE(button("sbPrint")->isEnabled());
}

TEST_F(MenuTest, MarginCaptionsWhenTheOptionsMenuOpens)
{
    start();
    // Only the left margin is set on the document, so its caption shows the bare value 4. The
    // right margin and the tab size still come from the defaults and carry "(Def)".
    tabs().document(1).setLeftMargin(4);
    window->updateOptionsMenu();
    window->updateNewFileDefaultsMenu();
    EXPECT_EQ(item("LeftMargin1")->text(), "&Left Margin [4]...");
    EXPECT_EQ(item("RightMargin1")->text(), "&Right Margin [0 (Def)]...");
    EXPECT_EQ(item("TabSize1")->text(), "&Tab Size [8 (Def)]...");
    // This item sets the default itself, so its caption shows 8 without the "(Def)" mark.
    EXPECT_EQ(item("DefaultTabSize1")->text(), "&Tab Size [8]...");
}

TEST_F(MenuTest, StatusPanelsFollowTheCaretAndTheHighlight)
{
    start();
    EXPECT_EQ(panel(1), "1:1");
    EXPECT_EQ(panel(5), "0:0:8");
    EXPECT_EQ(panel(6), "");
    QTest::keyClick(editor(1), Qt::Key_Tab);
    EXPECT_EQ(panel(1), "1:9");   // the tab expanded by tab size 8
    EXPECT_EQ(panel(2), "Mod");
    QTest::keyClicks(editor(1), "ab");
    editor(1)->selectAllText();
    // The highlight counts characters and not columns: the tab is one, so tab, a and b make 3,
    // although they span ten columns.
    EXPECT_EQ(panel(1), "[3]");
    EXPECT_EQ(window->statusPanel(1)->accessibleName(), "3 characters highlighted");
    QTest::keyClick(editor(1), Qt::Key_End);
    // End drops the highlight and the position returns. The tab leads from column 1 to 9, and two
    // letters more give 11.
    EXPECT_EQ(panel(1), "1:11");
}

// A save changes neither caret nor text, so nothing else would rewrite the mark.
TEST_F(MenuTest, ModifiedMarkFollowsSavesAndTheSaveButton)
{
    start({testenv::writeFile(testenv::freshDir("mod") + "/Mod.txt", "x\n")});
    QTest::keyClicks(editor(1), "ab");
    EXPECT_EQ(panel(2), "Mod");
    EXPECT_TRUE(button("sbSave")->isEnabled());
    // The command is run without a refresh after it, so the save has to update both the button and
    // the mark.
    window->runCommand("Save1Click");
    EXPECT_FALSE(button("sbSave")->isEnabled());
    EXPECT_EQ(panel(2), "");
    // Also when the flag changes without a command (another tab's save question, Move To).
    window->tabs().document(1).setModified(true);
    // The panel has to follow setModified alone, with no command and no call to RefreshStatus in
    // between.
    EXPECT_EQ(panel(2), "Mod");
}

TEST_F(MenuTest, HiddenStatusBarIsNotWrittenAndShowsTheCaretAgainWhenShown)
{
    start();
    window->runCommand("Statbar1Click");
    EXPECT_FALSE(window->statusBarPanel()->isVisible());
    QTest::keyClicks(editor(1), "abc");
    // Three letters were typed, but the hidden panel keeps its old text.
    EXPECT_EQ(panel(1), "1:1");
    window->runCommand("Statbar1Click");
    EXPECT_TRUE(window->statusBarPanel()->isVisible());
    // Showing the bar writes the current position at once: three letters from column 1 put the
    // caret at column 4.
    EXPECT_EQ(panel(1), "1:4");
    EXPECT_TRUE(iniText().contains("Statusbar=1"));
}

TEST_F(MenuTest, HintsReachTheLastPanelAndABlankHintClearsIt)
{
    start();
    const QString path = testenv::writeFile(testenv::freshDir("hints") + "/Notes.txt", "x\n");
    // Setting the name on the document does not go through a command, so RefreshStatus is called
    // to bring the path into the panel. Texts in this panel start with one space.
    tabs().document(1).setName(path);
    window->RefreshStatus();
    EXPECT_EQ(panel(6), " " + path);
    QStatusTipEvent find(QStringLiteral("Find text [F4]"));
    QCoreApplication::sendEvent(window.get(), &find);
    EXPECT_EQ(panel(6), " Find text [F4]");
    // A single space and an empty string mean different things here. The space is a hint of its
    // own that blanks the panel, while the empty string below ends the hint and brings the path
    // back.
    QStatusTipEvent blank(QStringLiteral(" "));
    QCoreApplication::sendEvent(window.get(), &blank);
    EXPECT_EQ(panel(6).trimmed(), "");
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(window.get(), &none);
    EXPECT_EQ(panel(6), " " + path);
    // Items of menus and pop-up menus, as they are highlighted.
    Q_EMIT window->popupMenu(1)->hovered(item("Cut3"));
    EXPECT_EQ(panel(6), " Cut highlighted block to clipboard");
    Q_EMIT window->menus().menu("Edit1")->hovered(item("N1"));
    EXPECT_EQ(panel(6).trimmed(), "");
    Q_EMIT window->menus().menu("Edit1")->hovered(item("AllBold1"));   // no hint: the path comes back
    EXPECT_EQ(panel(6), " " + path);
    // Help hints off: no tool-tips and the path stays.
    window->runCommand("HelpHints1Click");
    // The same event that filled the panel above is sent again, so the unchanged path shows that
    // the option holds it back.
    QCoreApplication::sendEvent(window.get(), &find);
    EXPECT_EQ(panel(6), " " + path);
    EXPECT_EQ(button("sbFind")->toolTip(), "");
    // The command is a toggle: the second run turns the hints on again and restores the tool-tip.
    window->runCommand("HelpHints1Click");
    EXPECT_EQ(button("sbFind")->toolTip(), "Find");
}

TEST_F(MenuTest, ToolbarHintsControlsAndSizes)
{
    start();
    EXPECT_EQ(button("sbFind")->toolTip(), "Find");
    EXPECT_EQ(button("sbFind")->statusTip(), "Find text [F4]");
    EXPECT_EQ(button("sbNew")->statusTip(), "Close file and/or start new one");
    EXPECT_TRUE(button("sbFont")->toolTip().startsWith("Font ("));
    EXPECT_TRUE(button("sbWrap")->isCheckable());
    Toolbar& bar = window->toolbar();
    // The toolbar is walked by index, 0 to 12. Not every control need be a tool button, so the
    // icon is checked only where the cast succeeds.
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(bar.control(i)->cursor().shape(), Qt::PointingHandCursor) << i;
        if (auto* b = qobject_cast<QToolButton*>(bar.control(i))) {
            EXPECT_FALSE(b->icon().isNull()) << i;
        }
    }
    EXPECT_EQ(bar.control(0)->geometry(), QRect(4, 5, 28, 27));
    // Neighbours overlap by one pixel and so share a border line: 4 + 28 - 1 = 31.
    EXPECT_EQ(bar.control(1)->x(), 4 + 28 - 1);
    // Control 2 starts at 58 and ends before 86; a gap of 7 then puts control 3 at 93. The - 2 in
    // the sum stands for the two overlaps to its left.
    EXPECT_EQ(bar.control(3)->x(), 4 + 3 * 28 - 2 + 7);
    EXPECT_EQ(bar.sizeButton()->size(), QSize(15, 27));
    // The bar is 8 pixels higher than its buttons: 27 + 8 = 35 here and 22 + 8 = 30 with small
    // ones. The notebook starts right below it, so its y must follow each change.
    EXPECT_EQ(bar.height(), 35);
    EXPECT_EQ(window->notebook()->y(), 35);

    // Large buttons are on at the start, so this first run of the toggle makes them small, and the
    // ini text at the end holds LargeButtons=0.
    window->runCommand("LargeButtons1Click");
    EXPECT_EQ(bar.control(0)->size(), QSize(23, 22));
    EXPECT_EQ(bar.sizeButton()->size(), QSize(15, 22));
    EXPECT_EQ(bar.height(), 30);
    EXPECT_EQ(window->notebook()->y(), 30);

    window->runCommand("ToolBar1Click");
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(window->notebook()->y(), 0);
    // isVisibleTo asks whether the button would show if the bar did. Plain isVisible would be
    // false for any child of a hidden bar and would prove nothing about the button itself.
    EXPECT_FALSE(bar.sizeButton()->isVisibleTo(&bar));
    window->runCommand("ToolBar1Click");
    EXPECT_TRUE(bar.button(QStringLiteral("sbFont"))->isVisibleTo(&bar));   // own file fonts are on
    EXPECT_TRUE(iniText().contains("LargeButtons=0"));
}

TEST_F(MenuTest, StatusPanelsStandInTheirPlaces)
{
    start();
    window->resize(640, 400);
    QCoreApplication::processEvents();
    // Each left edge is the one before plus that panel's width and a gap of 2: 0 + 80 + 2 = 82,
    // then 82 + 37 + 2 = 121, up to 198 + 58 + 2 = 258. A change to one width therefore moves all
    // later edges.
    const int lefts[] = {0, 82, 121, 167, 198, 258};
    const int widths[] = {80, 37, 44, 29, 58};
    for (int place = 1; place <= 6; ++place) {
        EXPECT_EQ(window->statusPanel(place)->x(), lefts[place - 1]) << place;
        if (place < 6) {
            EXPECT_EQ(window->statusPanel(place)->width(), widths[place - 1]) << place;
        }
    }
    // The last panel has no fixed width and takes whatever is left of the bar to the right of 258.
    EXPECT_EQ(window->statusPanel(6)->width(), window->statusBarPanel()->width() - 258);
    EXPECT_EQ(window->statusBarPanel()->x(), 4);
    EXPECT_EQ(window->tabSet()->x(), 5);
}

// The position panel's 80 pixels hold a small font's digits; with a larger interface
// font a long position must still show whole.
TEST_F(MenuTest, APositionWiderThanItsPanelWidensItAndMovesTheOthersAlong)
{
    // 1200000 line breaks make 1200001 paragraphs, and the last one holds 30000 letters. The caret
    // behind them stands at column 30001, which gives the long text expected below.
    QByteArray text(1200000, '\n');
    text += QByteArray(30000, 'x');
    start({testenv::writeFile(testenv::freshDir("position") + "/long.txt", text)});
    window->resize(640, 400);
    QFont large = window->statusBarPanel()->font();
    large.setPointSize(14);
    window->statusBarPanel()->setFont(large);
    QCoreApplication::processEvents();
    // Compares the width of the text in the label's current font with the room inside the label,
    // so a text that is cut off gives false.
    const auto shownWhole = [this](int place) {
        const QLabel* label = window->statusPanel(place);
        return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
    };
    const auto standInARow = [this] {
        // QRect::right() is the last pixel inside the panel, one less than x plus width. Adding 3
        // therefore means a gap of two pixels: 79 + 3 = 82 for a first panel of 80.
        for (int place = 2; place <= 6; ++place)
            if (window->statusPanel(place)->x() != window->statusPanel(place - 1)->geometry().right() + 3)
                return false;
        // The last panel must also end exactly at the right edge of the bar, so a wider first
        // panel may not push it out.
        return window->statusPanel(6)->geometry().right() == window->statusBarPanel()->width() - 1;
    };
    // Checked before the caret moves, so that a failure further down is due to the long position
    // and not to the larger font alone.
    ASSERT_TRUE(standInARow());

    editor(1)->setCaretPos({1200001, 30001});
    window->RefreshStatus();
    ASSERT_EQ(panel(1), "1200001:30001");
    EXPECT_TRUE(shownWhole(1)) << window->statusPanel(1)->width();
    EXPECT_GT(window->statusPanel(1)->width(), 80);
    EXPECT_TRUE(standInARow());
    // Still so after the window is resized.
    window->resize(700, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownWhole(1));
    EXPECT_TRUE(standInARow());
    // A short position gives the room back.
    editor(1)->setCaretPos({1, 1});
    window->RefreshStatus();
    EXPECT_EQ(panel(1), "1:1");
    // The panel returns to exactly 80 pixels, its least width, and the second one to 82, so the
    // widening leaves nothing behind.
    EXPECT_EQ(window->statusPanel(1)->width(), 80);
    EXPECT_EQ(window->statusPanel(2)->x(), 82);
    EXPECT_TRUE(standInARow());
}

TEST_F(MenuTest, AlwaysOnTopTogglesTheTopmostFlagAndStartsUnchecked)
{
    start();
    QAction* top = item("AlwaysOnTop1");
    EXPECT_FALSE(top->isChecked());
    // trigger() acts like a click: it flips the check mark and runs the command.
    top->trigger();
    EXPECT_TRUE(top->isChecked());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags are changed, so the command has to show it again. Both
    // directions are checked, as each changes the flags.
    EXPECT_TRUE(window->isVisible());
    top->trigger();
    EXPECT_FALSE(top->isChecked());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isVisible());
}

}
