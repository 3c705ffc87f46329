// SPDX-License-Identifier: GPL-3.0-or-later
// Which of menu item and editor gets a key: the first matching item while it
// and its menus are enabled, else the editor and its own key table.
#include "mainwindow/shortcutdispatch.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <functional>

namespace {

// Real key events are sent to the active editor of a running main window, and the tests then
// compare which recorded handlers ran with what happened to the text, caret, tab or focus. A test
// first swaps in recording handlers, then types or places text, refreshes the controls so items
// are enabled to match, and presses the key. Recorded runs collect in one list that has to be
// emptied before the press under test. The last test needs no window and asks the shortcut table
// directly.
class DispatchTest : public MainWindowTest {
public:
    TEditfrm& win() { return *window; }
    // Also called from inside a test body to get a fresh window, so everything a case could leave
    // behind has to be reset here.
    void SetUp() override
    {
        calls.clear();
        MainWindowTest::SetUp();
        // The clipboard belongs to the application and outlives the window; text left by an
        // earlier case would make the paste case that expects an empty clipboard fail.
        QGuiApplication::clipboard()->clear();
        start();
        // Activation gets up to a second and its result is dropped, so a platform that does not
        // activate the window delays the test rather than failing it here.
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get(), 1000);
        memo()->setFocus();
    }
    // Looked up at each call and not kept, because the window, and its editors with it, is
    // replaced between the cases of the table test.
    TextEditor* memo() { return window->ActiveEditor(); }
    // Replaces a handler by one that only records that it ran.
    void record(const QString& handler)
    {
        // The tag goes into the record because items can share a handler: IndentUndentClick/1 is
        // the shift left and IndentUndentClick/2 the shift right.
        window->commands().add(handler, [this, handler](int tag) { calls.push_back(handler + QLatin1Char('/') + QString::number(tag)); });
        window->enableBuiltItems();
        window->RefreshControls();
    }
    // Sends the text as key clicks, so it reaches the editor as typing does and can be undone; a
    // line feed is sent as the Return key.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(memo(), Qt::Key_Return);
            else
                QTest::keyClicks(memo(), QString(c));
        }
        // Without this the items could still be enabled or disabled for the text as it was before
        // the typing, and the next key would be judged by that.
        window->RefreshControls();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (key == Qt::Key_BraceLeft || key == Qt::Key_BraceRight)   // QTest knows them as characters
            QTest::keyClick(memo(), key == Qt::Key_BraceLeft ? '{' : '}', mods);
        else
            QTest::keyClick(memo(), key, mods);
    }

    // One entry for each run of a recorded handler, in order, as handler name, slash and tag, for
    // example Undo1Click/0.
    std::vector<QString> calls;
};

// Each row runs in its own window: the handler is recorded, the row's setUp prepares the text, one
// key is pressed, and then both the calls and the editor are checked. A key that reached both menu
// and editor fails one check or the other.
TEST_F(DispatchTest, KeysSharedWithTheEditorGoToTheMenuOnlyWhileTheirItemIsEnabled)
{
    struct Case {
        const char* what;
        const char* handler;                      // recorded; empty: none registered
        // Runs after the handler is recorded, so it can record a second one, as the Del row does
        // to show that Delete1Click stays silent.
        std::function<void(DispatchTest&)> setUp;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // Compared with the whole record, so it needs the tag too, as in RunQMacroClick/3.
        const char* expectCall;                   // empty: the handler must not run
        std::function<void(DispatchTest&)> check; // what the editor did
    };
    // A recorded handler does none of the command's work. So "ab" still there after Ctrl+Z shows
    // that the editor did not undo on its own as well, while the row without a handler expects the
    // text to have changed.
    const Case cases[] = {
        {"Ctrl+Z, undo command and something to undo", "Undo1Click", [](DispatchTest& t) { t.type("ab"); },
         Qt::Key_Z, Qt::ControlModifier, "Undo1Click/0",
         [](DispatchTest& t) { EXPECT_EQ(t.memo()->text(), "ab"); }},
        {"Ctrl+Z, undo command but nothing to undo", "Undo1Click", [](DispatchTest&) {},
         Qt::Key_Z, Qt::ControlModifier, "", [](DispatchTest&) {}},
        {"Ctrl+Z without an undo command: the editor undoes", "", [](DispatchTest& t) { t.type("ab"); },
         Qt::Key_Z, Qt::ControlModifier, "",
         [](DispatchTest& t) { EXPECT_NE(t.memo()->text(), "ab"); }},
        {"Alt+BkSp, undo command", "Undo1Click", [](DispatchTest& t) { t.type("ab"); },
         Qt::Key_Backspace, Qt::AltModifier, "Undo1Click/0", [](DispatchTest&) {}},
        {"Ctrl+V without clipboard text passes to the editor", "PasteClick", [](DispatchTest&) {},
         Qt::Key_V, Qt::ControlModifier, "", [](DispatchTest&) {}},
        {"Ctrl+V with clipboard text", "PasteClick",
         [](DispatchTest&) { QGuiApplication::clipboard()->setText(QStringLiteral("clip")); },
         Qt::Key_V, Qt::ControlModifier, "PasteClick/0",
         [](DispatchTest& t) { EXPECT_EQ(t.memo()->text(), ""); }},
        {"Ctrl+C without a highlight", "CopyClick", [](DispatchTest& t) { t.type("ab"); },
         Qt::Key_C, Qt::ControlModifier, "", [](DispatchTest&) {}},
        {"Ctrl+X with a highlight", "CutClick",
         [](DispatchTest& t) { t.type("ab"); t.memo()->selectAllText(); t.win().RefreshControls(); },
         Qt::Key_X, Qt::ControlModifier, "CutClick/0",
         [](DispatchTest& t) { EXPECT_EQ(t.memo()->text(), "ab"); }},
        {"Del runs the ordinary delete item, never Edit, Delete", "deletenormal1Click",
         [](DispatchTest& t) { t.record("Delete1Click"); t.type("ab"); t.memo()->selectAllText(); t.win().RefreshControls(); },
         Qt::Key_Delete, Qt::NoModifier, "deletenormal1Click/0", [](DispatchTest&) {}},
        {"Del without its command: the editor deletes", "",
         [](DispatchTest& t) { t.type("ab"); t.press(Qt::Key_Home); },
         Qt::Key_Delete, Qt::NoModifier, "", [](DispatchTest& t) { EXPECT_EQ(t.memo()->text(), "b"); }},
        {"Ctrl+H refused on an empty text", "Replace1Click", [](DispatchTest&) {},
         Qt::Key_H, Qt::ControlModifier, "", [](DispatchTest&) {}},
        {"Ctrl+R opens replace even on an empty text", "Replace1Click", [](DispatchTest&) {},
         Qt::Key_R, Qt::ControlModifier, "Replace1Click/0", [](DispatchTest&) {}},
        {"F4 through the invisible find item", "Find1Click", [](DispatchTest& t) { t.type("ab"); },
         Qt::Key_F4, Qt::NoModifier, "Find1Click/0", [](DispatchTest&) {}},
        {"F2 through the invisible word wrap item", "Wordwrap1Click", [](DispatchTest&) {},
         Qt::Key_F2, Qt::NoModifier, "Wordwrap1Click/0", [](DispatchTest&) {}},
        {"Shift+Alt+BkSp through the invisible redo item", "Redo1Click",
         [](DispatchTest& t) { t.type("ab"); t.memo()->undoEdit(); t.win().RefreshControls(); },
         Qt::Key_Backspace, Qt::ShiftModifier | Qt::AltModifier, "Redo1Click/0", [](DispatchTest&) {}},
        {"Shift+Ctrl+[ arriving as a brace shifts left", "IndentUndentClick",
         [](DispatchTest& t) { t.type("a\nb"); t.memo()->selectAllText(); t.win().RefreshControls(); },
         Qt::Key_BraceLeft, Qt::ShiftModifier | Qt::ControlModifier, "IndentUndentClick/1", [](DispatchTest&) {}},
        {"Shift+Ctrl+] shifts right", "IndentUndentClick",
         [](DispatchTest& t) { t.type("a\nb"); t.memo()->selectAllText(); t.win().RefreshControls(); },
         Qt::Key_BracketRight, Qt::ShiftModifier | Qt::ControlModifier, "IndentUndentClick/2", [](DispatchTest&) {}},
        {"Ctrl+Alt+C inserts macro C", "RunQMacroClick", [](DispatchTest&) {},
         Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, "RunQMacroClick/3", [](DispatchTest&) {}},
        {"Ctrl+Enter through the invisible page break item", "PageBreak1Click", [](DispatchTest&) {},
         Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "PageBreak1Click/0",
         [](DispatchTest& t) { EXPECT_EQ(t.memo()->text(), ""); }},
        {"Ctrl+PgDn with Lazy Page Keys off: the bottom of the page", "",
         [](DispatchTest& t) {
             t.win().options().lazyKeys = false;
             // Far more lines than the limit of 100 checked below, so the bottom of the page and
             // the end of the text cannot be mistaken for each other.
             for (int i = 0; i < 200; ++i)
                 (void)t.memo()->appendParagraph(QStringLiteral("line"));
             t.memo()->setCaretPos({1, 1});
         },
         Qt::Key_PageDown, Qt::ControlModifier, "",
         [](DispatchTest& t) {
             const int line = t.memo()->caretPos().line;
             EXPECT_GT(line, 1);
             EXPECT_LT(line, 100);   // the page's last line, not the text's
             EXPECT_EQ(line, t.memo()->topLine() + t.memo()->visibleRows() - 1);
         }},
        {"Ctrl+PgDn with its command: the next paragraph", "nextpara1Click", [](DispatchTest&) {},
         Qt::Key_PageDown, Qt::ControlModifier, "nextpara1Click/0", [](DispatchTest&) {}},
        {"Ctrl+Y is the editor's: delete line", "", [](DispatchTest& t) { t.type("one"); },
         Qt::Key_Y, Qt::ControlModifier, "", [](DispatchTest& t) { EXPECT_EQ(t.memo()->text(), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp before the body, so the window is closed first and
        // then rebuilt; the last row's window is left to the framework's own TearDown.
        TearDown();
        SetUp();
        calls.clear();
        if (*c.handler)
            record(QString::fromLatin1(c.handler));
        c.setUp(*this);
        // Drops whatever the preparation set off, so that only the key under test is counted.
        calls.clear();
        press(c.key, c.mods);
        // The whole list is compared, so a handler that runs twice, or a second handler beside it,
        // fails too. In the other branch the message reads the first call only when the check has
        // failed, when there is one.
        if (*c.expectCall)
            EXPECT_EQ(calls, std::vector<QString>{QString::fromLatin1(c.expectCall)});
        else
            EXPECT_TRUE(calls.empty()) << calls.front().toStdString();
        c.check(*this);
    }
}

TEST_F(DispatchTest, ShiftTabDoesNothingAndKeepsTheFocus)
{
    // The leading tab is there to be lost: a key that unindented the line would change the text.
    type("\tx");
    const QString before = memo()->text();
    // Shift+Tab can arrive as Backtab or as Tab with Shift, so both forms are pressed, each with
    // and without Ctrl.
    for (const Qt::KeyboardModifiers mods : std::array<Qt::KeyboardModifiers, 2>{Qt::ShiftModifier, Qt::ShiftModifier | Qt::ControlModifier}) {
        press(Qt::Key_Backtab, mods);
        press(Qt::Key_Tab, mods);
    }
    EXPECT_EQ(memo()->text(), before);
    // Qt by default moves the focus to the previous widget on Shift+Tab, which would leave the
    // text unchanged and pass the check above.
    EXPECT_EQ(QApplication::focusWidget(), memo());
}

// On more lines F5 is Go To (the search tests answer its dialog).
TEST_F(DispatchTest, F5IsTakenAndDoesNothingOnAOneLineText)
{
    type("ab");
    // The key has to be claimed even though it does nothing here; the unchanged text alone would
    // not tell a taken key from one the editor ignored.
    EXPECT_NE(window->shortcutDispatch().takes(QKeyCombination(Qt::Key_F5)), nullptr);
    press(Qt::Key_F5);
    EXPECT_EQ(memo()->text(), "ab");
}

TEST_F(DispatchTest, CtrlTabGoesBackToTheLastTabOrToTheEditor)
{
    // Nothing recorded yet: the item is disabled and the editor gets its tab.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(memo()->text(), "\t");
    press(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(tabs().activeSlot(), 3);
    // Each switch makes the tab just left the last one, so the two keys swap between a pair: Alt+3
    // goes from 1 to 3, Ctrl+Tab back to 1, and F6 to 3 again.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs().activeSlot(), 1);
    press(Qt::Key_F6);
    EXPECT_EQ(tabs().activeSlot(), 3);
}

TEST_F(DispatchTest, ADisabledMenuAboveTheItemLetsTheKeyThrough)
{
    record(QStringLiteral("Find1Click"));
    type("ab");
    // Only the menu is disabled, not the item in it, so the tab staying at 1 shows that the menus
    // above an item count.
    window->menus().action(QStringLiteral("hidden1"))->setEnabled(false);
    press(Qt::Key_Alt, Qt::NoModifier);
    press(Qt::Key_2, Qt::AltModifier);   // m21 sits in hidden1
    EXPECT_EQ(tabs().activeSlot(), 1);
    press(Qt::Key_F4);                   // find2 does not
    EXPECT_EQ(calls, std::vector<QString>{QStringLiteral("Find1Click/0")});
}

// The marker keys are the digit row's keys, whatever the layout puts on them:
// the events carry the key's xkb keycode (10 for 1 ... 19 for 0) as X11 and
// Wayland give it. The zoom keys beside the row stay the zoom keys.
TEST_F(DispatchTest, TheDigitRowSetsAndGoesToMarkersOnEveryLayout)
{
    // The zoom commands are recorded so that a digit key taken for a zoom key shows up as a call.
    record(QStringLiteral("ZoomInClick"));
    record(QStringLiteral("ZoomOutClick"));
    type("0123456789\n0123456789\n0123456789\n0123456789");
    const QString text = memo()->text();
    const auto place = [](int digit) { return TextPos{1 + digit % 4, 2 + digit}; };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    enum Does { Set, Go, ZoomIn, ZoomOut };
    const struct {
        const char* what;
        Does does;
        // Read for Set and Go only; the zoom rows leave it at 0.
        int digit;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // This decides where key and modifiers cannot: Ctrl with Key_Minus goes to marker 6 when
        // the code is 15, and zooms out when it is 20.
        quint32 code;
        const char* typed;
    } presses[] = {
        {"US Shift+Ctrl+0", Set, 0, Qt::Key_ParenRight, shiftCtrl, 19, ")"},
        {"US Ctrl+0", Go, 0, Qt::Key_0, ctrl, 19, "0"},
        {"German Shift+Ctrl+0 gives =", Set, 0, Qt::Key_Equal, shiftCtrl, 19, "="},
        {"German Shift+Ctrl+9 gives ), US Shift+0", Set, 9, Qt::Key_ParenRight, shiftCtrl, 18, ")"},
        {"German Ctrl+9", Go, 9, Qt::Key_9, ctrl, 18, "9"},
        {"German Ctrl+0", Go, 0, Qt::Key_0, ctrl, 19, "0"},
        {"French Shift+Ctrl+1 gives 1", Set, 1, Qt::Key_1, shiftCtrl, 10, "1"},
        {"French Ctrl+1 gives &", Go, 1, Qt::Key_Ampersand, ctrl, 10, "&"},
        {"French Shift+Ctrl+6 gives 6", Set, 6, Qt::Key_6, shiftCtrl, 15, "6"},
        {"French Ctrl+6 gives -, not zoom out", Go, 6, Qt::Key_Minus, ctrl, 15, "-"},
        {"Ctrl and the keypad's 6", Go, 6, Qt::Key_6, ctrl | Qt::KeypadModifier, 85, "6"},
        {"US Ctrl+=, beside the row", ZoomIn, 0, Qt::Key_Equal, ctrl, 21, "="},
        {"US Ctrl+-, beside the row", ZoomOut, 0, Qt::Key_Minus, ctrl, 20, "-"},
        {"German Ctrl++", ZoomIn, 0, Qt::Key_Plus, ctrl, 35, "+"},
        {"Ctrl and the keypad's -", ZoomOut, 0, Qt::Key_Minus, ctrl | Qt::KeypadModifier, 82, "-"},
    };
    // The presses share one window and build on each other: a Go row relies on an earlier Set row
    // for its digit, so the order of the rows matters.
    for (const auto& p : presses) {
        calls.clear();
        // A Set row puts the caret where the marker should be; a Go row starts from the top, so
        // arriving at the digit's place proves the jump.
        memo()->setCaretPos(p.does == Set ? place(p.digit) : TextPos{1, 1});
        const QString typed = QString::fromUtf8(p.typed);
        // The events are built by hand because QTest's key functions cannot pass a native key
        // code. The override comes before the press, as Qt sends them.
        QKeyEvent override(QEvent::ShortcutOverride, p.key, p.mods, p.code, 0, 0, typed);
        QApplication::sendEvent(memo(), &override);
        QKeyEvent keyPress(QEvent::KeyPress, p.key, p.mods, p.code, 0, 0, typed);
        QApplication::sendEvent(memo(), &keyPress);
        QKeyEvent keyRelease(QEvent::KeyRelease, p.key, p.mods, p.code, 0, 0, typed);
        QApplication::sendEvent(memo(), &keyRelease);
        // Neither the menu nor the editor may let the key's character, such as & or =, into the
        // text.
        EXPECT_EQ(memo()->text(), text) << p.what;
        if (p.does == Go) {
            EXPECT_EQ(memo()->caretPos(), place(p.digit)) << p.what;
        }
        // Set and Go expect an empty list, so a marker key that also zooms fails.
        const std::vector<QString> zoomed = p.does == ZoomIn    ? std::vector<QString>{QStringLiteral("ZoomInClick/0")}
                                            : p.does == ZoomOut ? std::vector<QString>{QStringLiteral("ZoomOutClick/0")}
                                                                : std::vector<QString>{};
        EXPECT_EQ(calls, zoomed) << p.what;
    }
}

TEST(ShortcutTable, FirstRowWinsAndShownOnlyKeysAreNotBound)
{
    const ShortcutTable table(menu::mainMenuRows());
    // A key no row takes reads as an empty name: a miss fails, it does not crash.
    const auto first = [&table](QKeyCombination key) {
        const menu::Row* row = table.firstMatch(key);
        return row ? row->name : QString();
    };
    EXPECT_EQ(first(QKeyCombination(Qt::Key_Delete)), "deletenormal1");
    EXPECT_EQ(first(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)), "nil1");
    EXPECT_EQ(first(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)), "PageBreak1");
    EXPECT_EQ(first(QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_BraceRight)), "shiftright1");
    // No row may claim Ctrl+Y, which leaves it to the editor's own delete line, the last row of
    // the dispatch cases above.
    EXPECT_EQ(first(QKeyCombination(Qt::ControlModifier, Qt::Key_Y)), QString());
}

}
