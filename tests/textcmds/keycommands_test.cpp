// SPDX-License-Identifier: GPL-3.0-or-later
// The editing items and keys of the window on a tab's editor: undo and redo
// with the beep, the clipboard items on menu, toolbar and pop-up menu, Delete
// against Del, Select All, the insertions, lazy page keys, scrolling by a line
// and the paragraph moves.
#include "textcmds/keycommands.h"
#include "textcmds/textcommands.h"
#include "toolfixture.h"
#include "view/toolbar.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

namespace {

// Works the window's editing commands through key events, toolbar buttons, menu items and direct
// handler calls. A test loads a text with put(), acts on it, and compares the outcome through
// text(), expectState(), the caret, the clipboard or the count of beeps. In the test strings »
// marks the caret, «...» a highlight that ends at the caret, · a space and ⏎ a line break. Where
// the scroll position matters, the top line is set again after the caret, so that the view is
// known whatever the caret move did to it.
class KeyTest : public ToolTest {
protected:
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A click is a press and a release, so handlers of either see it.
        QTest::keyClick(&ed(), Qt::Key(k), mods);
    }
    QToolButton* button(const char* name) { return window->toolbar().button(QString::fromLatin1(name)); }
    QAction* item(const char* name) { return window->item(QString::fromLatin1(name)); }
    // Lines "line 1" to "line n".
    void numbered(int n)
    {
        QByteArray all;
        for (int i = 1; i <= n; ++i)
            all += "line " + QByteArray::number(i) + '\n';
        put(all + "\xC2\xBB");
        ed().setFocus();
    }
};

TEST_F(KeyTest, UndoAndRedoBeepWhenThereIsNothingToTake)
{
    put(t("ab»"));
    // A freshly loaded text has nothing to undo or redo, so each of these two calls beeps once.
    run("Undo1Click");
    run("Redo1Click");
    EXPECT_EQ(prompts.beeps, 2);
    ed().setFocus();
    QTest::keyClicks(&ed(), QStringLiteral("c"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), QByteArray("ab"));
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), QByteArray("abc"));
    // Alt+Backspace and Shift+Alt+Backspace are a second pair of keys for undo and redo.
    key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(text(), QByteArray("ab"));
    key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), QByteArray("abc"));
    // Still the two from the start: each of the four key presses found a step to take.
    EXPECT_EQ(prompts.beeps, 2);
}

TEST_F(KeyTest, CutCopyAndPasteFromTheToolbarAndThePopupMenu)
{
    put(t("one·«two»"));
    ASSERT_TRUE(button("sbCopy")->isEnabled());
    button("sbCopy")->click();
    EXPECT_EQ(clipboard().text(), QStringLiteral("two"));
    button("sbCut")->click();
    EXPECT_EQ(text(), t("one·"));
    // The cut leaves no highlight but fills the clipboard, so Cut goes off while Paste stays on.
    EXPECT_FALSE(button("sbCut")->isEnabled());
    EXPECT_TRUE(button("sbPaste")->isEnabled());
    button("sbPaste")->click();
    button("sbPaste")->click();
    EXPECT_EQ(text(), t("one·twotwo"));

    put(t("«ab»c"));
    item("Copy3")->trigger();
    // Loading a new text does not touch the clipboard, so the "ab" copied above can be pasted
    // here.
    put(t("x»"));
    item("Paste3")->trigger();
    EXPECT_EQ(text(), QByteArray("xab"));
    put(t("«x»ab"));
    item("Cut3")->trigger();
    EXPECT_EQ(text(), QByteArray("ab"));
    EXPECT_EQ(clipboard().text(), QStringLiteral("x"));

    clipboard().clear();
    // The test asks for the refresh itself after emptying the clipboard, then expects Paste to be
    // off on the toolbar and in the menu.
    window->RefreshControls();
    EXPECT_FALSE(button("sbPaste")->isEnabled());
    EXPECT_FALSE(item("Paste1")->isEnabled());
}

TEST_F(KeyTest, DelDeletesAtTheCaretWhileDeleteTakesOnlyAHighlight)
{
    // Without a highlight the two differ: the Del key takes the "b" after the caret, and the
    // Delete command then leaves "ac" as it is.
    put(t("a»bc"));
    window->updateEditMenu();
    EXPECT_FALSE(item("Delete1")->isEnabled());
    ed().setFocus();
    key(Qt::Key_Delete);
    EXPECT_EQ(text(), QByteArray("ac"));
    run("Delete1Click");
    EXPECT_EQ(text(), QByteArray("ac"));

    // The marker text shows that Delete, unlike Cut, does not put the removed text on the
    // clipboard.
    clipboard().setText(QStringLiteral("kept"));
    put(t("«ab»c"));
    window->updateEditMenu();
    EXPECT_TRUE(item("Delete1")->isEnabled());
    item("Delete1")->trigger();
    expectState(t("»c"), "deleted");
    EXPECT_EQ(clipboard().text(), QStringLiteral("kept"));
    run("Undo1Click");
    EXPECT_EQ(text(), QByteArray("abc"));
}

TEST_F(KeyTest, SelectAllHighlightsTheFileWithTheCaretAtItsEnd)
{
    put(t("a⏎b»c"));
    ed().setFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    expectState(t("«a⏎bc»"), "Ctrl+A");
    // The caret starts in the middle here, so the highlight must reach back to the start as well
    // as on to the end.
    put(t("a»b"));
    item("SelectAll2")->trigger();
    expectState(t("«ab»"), "pop-up menu");
}

TEST_F(KeyTest, DateTimeAndPageBreakGoInPlaceOfTheHighlight)
{
    // A fixed locale and clock make the inserted strings independent of the machine and the day.
    const QLocale english(QStringLiteral("en_US"));
    window->features().keyCommands.setLocale(english);
    window->features().keyCommands.setClock([] { return QDateTime(QDate(2026, 12, 24), QTime(9, 5, 7)); });
    const QDate date(2026, 12, 24);
    const QTime time(9, 5, 7);
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        QString inserted;
    } cases[] = {
        {Qt::Key_D, Qt::ControlModifier, english.toString(date, QLocale::ShortFormat) + ' '},
        {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Thursday, December 24, 2026 ")},
        {Qt::Key_T, Qt::ControlModifier, english.toString(time, QLocale::ShortFormat) + ' '},
        {Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\f")},
    };
    // The short forms in the table come from QLocale itself; this pins one of them to a literal,
    // including the blank that follows it.
    EXPECT_EQ(cases[0].inserted, QStringLiteral("12/24/26 "));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inserted.toStdString());
        put(t("a«xyz»b"));
        ed().setFocus();
        key(c.key, c.mods);
        // The literal is split before "b" because b is a hex digit and would otherwise be read as
        // part of the \xBB escape.
        expectState(QByteArray("a" + c.inserted.toUtf8() + "\xC2\xBB" "b"), "inserted");
        // Replacing the highlight and inserting count as one step, so a single undo brings back
        // "xyz".
        run("Undo1Click");
        EXPECT_EQ(text(), QByteArray("axyzb"));
    }
    // The long time has its seconds and no time zone.
    put(t("»"));
    key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    const QString longTime = QString::fromUtf8(text());
    // Only the two ends are compared, since the kind of blank before AM depends on the locale
    // data. Ending in "AM " also rules out a time zone after it.
    EXPECT_TRUE(longTime.startsWith(QStringLiteral("9:05:07"))) << longTime.toStdString();
    EXPECT_TRUE(longTime.endsWith(QStringLiteral("AM "))) << longTime.toStdString();
}

TEST_F(KeyTest, LazyPageKeysGoToTheWindowEdgeBeforePaging)
{
    numbered(300);
    ed().setCaretPos({5, 3});
    ed().setTopLine(1);
    const int rows = ed().visibleRows();
    ASSERT_GT(rows, 3);
    key(Qt::Key_PageDown);
    EXPECT_EQ(ed().topLine(), 1);
    EXPECT_EQ(ed().caretPos(), (TextPos{rows, 1}));
    // The caret is already at the edge, so this second press scrolls.
    key(Qt::Key_PageDown);
    EXPECT_GT(ed().topLine(), 1);
    EXPECT_EQ(ed().caretPos().column, 1);

    ed().setTopLine(50);
    ed().setCaretPos({55, 4});
    ed().setTopLine(50);
    key(Qt::Key_PageUp);
    EXPECT_EQ(ed().topLine(), 50);
    // Upwards the edge is the top line itself, 50, and the view has not moved.
    EXPECT_EQ(ed().caretPos(), (TextPos{50, 1}));
    key(Qt::Key_PageUp);
    EXPECT_LT(ed().topLine(), 50);

    // Off: a page at once, the caret in column 1.
    window->options().lazyKeys = false;
    ed().setTopLine(1);
    ed().setCaretPos({5, 3});
    ed().setTopLine(1);
    key(Qt::Key_PageDown);
    // The same start as in the first case, but now the first press already scrolls.
    EXPECT_GT(ed().topLine(), 1);
    EXPECT_EQ(ed().caretPos().column, 1);

    // Shift+PgDn extends as usual.
    window->options().lazyKeys = true;
    ed().setCaretPos({5, 3});
    ed().setTopLine(1);
    key(Qt::Key_PageDown, Qt::ShiftModifier);
    const auto [start, end] = ed().highlightBounds();
    // The highlight starts where the caret was, column included, so the lazy jump to column 1 did
    // not come first.
    EXPECT_EQ(start, (TextPos{5, 3}));
    EXPECT_GT(end.line, 5);
}

TEST_F(KeyTest, ParagraphMovesPassOverEmptyLines)
{
    put(t("one⏎two⏎th»ree⏎⏎⏎six⏎seven"));
    ed().setFocus();
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(ed().caretPos(), (TextPos{6, 1}));
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(ed().caretPos(), (TextPos{7, 1}));
    key(Qt::Key_Down, Qt::AltModifier);   // the last paragraph: nothing
    EXPECT_EQ(ed().caretPos(), (TextPos{7, 1}));

    put(t("one⏎two⏎three⏎⏎fi»ve"));
    ed().setFocus();
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(ed().caretPos(), (TextPos{3, 1}));
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(ed().caretPos(), (TextPos{2, 1}));
    ed().setCaretPos({1, 3});
    key(Qt::Key_Up, Qt::AltModifier);   // the first paragraph: nothing
    // Column 3 is kept, so the command does not even go to the start of the line.
    EXPECT_EQ(ed().caretPos(), (TextPos{1, 3}));

    // Empty lines at the start and the end stop the search there.
    put(t("⏎⏎a»b⏎⏎"));
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(ed().caretPos(), (TextPos{1, 1}));
    ed().setCaretPos({3, 2});
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(ed().caretPos(), (TextPos{5, 1}));

    // With word wrap on they land on the first screen line of the paragraph.
    tab().setWordWrap(true);
    put("short\n" + QByteArray(2000, 'w').replace(QByteArray(50, 'w'), QByteArray(49, 'w') + ' ') + "\nx\xC2\xBB");
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(ed().caretPos(), (TextPos{2, 1}));
    tab().setWordWrap(false);
}

TEST_F(KeyTest, CtrlPgUpAndPgDnWithoutLazyKeysGoToTheWindowEdge)
{
    window->options().lazyKeys = false;
    numbered(300);
    ed().setCaretPos({5, 3});
    ed().setTopLine(1);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    // The top line is 1, so the number of the last visible line equals the number of rows.
    EXPECT_EQ(ed().caretPos().line, ed().visibleRows());
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(ed().caretPos().line, 1);
    // Alt+Down moves by paragraphs all the same.
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(ed().caretPos(), (TextPos{2, 1}));
}

TEST_F(KeyTest, CtrlUpAndDownScrollAndKeepTheCaretInTheWindow)
{
    numbered(300);
    ed().setTopLine(10);
    ed().setCaretPos({10, 2});
    ed().setTopLine(10);
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(ed().topLine(), 11);
    EXPECT_EQ(ed().caretPos().line, 11);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(ed().topLine(), 10);
    EXPECT_EQ(ed().caretPos().line, 11);   // still in the window: it stays
    // The last visible line with 10 at the top: with 20 rows, 10 + 20 - 1 = 29. Scrolling up by
    // one makes 28 the last, and the caret follows to bottom - 1.
    const int bottom = 10 + ed().visibleRows() - 1;
    ed().setCaretPos({bottom, 1});
    ed().setTopLine(10);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(ed().topLine(), 9);
    EXPECT_EQ(ed().caretPos().line, bottom - 1);
}

TEST_F(KeyTest, MenusAndToolbarFollowAMouseOrKeyRelease)
{
    put(t("ab»c"));
    ed().setHighlight({1, 1}, {1, 3});   // as a drag leaves it, not yet refreshed
    // Setting the highlight from code does not refresh the buttons; this makes sure the change
    // seen below comes from the release.
    EXPECT_FALSE(button("sbCut")->isEnabled());
    // The left button caused the event and none is held any more. It goes to the viewport, where a
    // scroll area gets its mouse events, while the key release below goes to the editor.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), ed().viewport()->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ed().viewport(), &release);
    EXPECT_TRUE(button("sbCut")->isEnabled());
    EXPECT_TRUE(item("Cut1")->isEnabled());

    // Equal ends make an empty highlight, so Cut must go off again.
    ed().setHighlight({1, 2}, {1, 2});
    QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(&ed(), &keyUp);
    EXPECT_FALSE(button("sbCut")->isEnabled());
}

}  // namespace

namespace {

// Every command of the Edit menu on an empty file, called even where its item
// would be disabled: nothing breaks, and only the insertions add text.
TEST_F(KeyTest, EveryEditCommandOnAnEmptyFile)
{
    // The number is the tag handed to run(), with which one handler serves several items, such as
    // IndentUndentClick with 1 and 2.
    const std::pair<const char*, int> commands[] = {
        {"IndentUndentClick", 1}, {"IndentUndentClick", 2}, {"Sort1Click", 0}, {"Remove1Click", 0},
        {"CaseClick", 1},         {"CaseClick", 3},         {"AddCopy1Click", 0}, {"AddPaste1Click", 0},
        {"AddClear1Click", 0},    {"Delete1Click", 0},      {"deletenormal1Click", 0}, {"SelectAll1Click", 0},
        {"CutClick", 0},          {"CopyClick", 0},         {"moveup1Click", 0}, {"movedown1Click", 0},
        {"prevpara1Click", 0},    {"nextpara1Click", 0},    {"prevpara1Click", 1}, {"nextpara1Click", 1},
        {"Undo1Click", 0},        {"Redo1Click", 0},
    };
    put(t("»"));
    clipboard().setText(QStringLiteral("kept"));
    // The commands run one after another on the same file, so anything one of them left behind
    // would show up in the checks that follow.
    for (const auto& [handler, tag] : commands) {
        run(handler, tag);
        EXPECT_TRUE(text().isEmpty()) << handler;
    }
    // Undo and Redo come last in the list; that both beep shows that no earlier command left a
    // step to undo.
    EXPECT_EQ(prompts.beeps, 2);   // Undo and Redo
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(clipboard().text(), QStringLiteral("kept"));
    // The counterpart to the list: an insertion does add text to an empty file, here a form feed.
    run("PageBreak1Click");
    EXPECT_EQ(text(), QByteArray("\f"));
}

}  // namespace

namespace {

// The text tools by their shortcuts, through the window's dispatch.
TEST_F(KeyTest, TheTextToolsByTheirShortcuts)
{
    constexpr auto SC = Qt::ShiftModifier | Qt::ControlModifier;
    const struct {
        const char* before;
        int key;
        const char* after;
    } cases[] = {
        {"«b⏎a⏎»", Qt::Key_BracketRight, "«·b⏎·a⏎»"},
        {"«·b⏎·a⏎»", Qt::Key_BraceLeft, "«b⏎a⏎»"},   // Shift+Ctrl+[ as it arrives on most layouts
        {"«b⏎a⏎»", Qt::Key_S, "a⏎b⏎»"},
        {"«b⏎a⏎»", Qt::Key_J, "b·a⏎»"},
        {"«ab»", Qt::Key_U, "AB»"},
        {"«AB»", Qt::Key_L, "ab»"},
    };
    // Each row loads its own text, so no case depends on the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        put(c.before);
        ed().setFocus();
        key(c.key, SC);
        expectState(c.after, "by its key");
    }
    // The Spike: copy, paste, clear.
    put(t("«ab»"));
    key(Qt::Key_Delete, SC);
    // The new text replaces the old one, so the "ab" in the result can only come from the Spike.
    put(t("x»"));
    key(Qt::Key_Insert, SC);
    EXPECT_EQ(text(), QByteArray("xab"));
    key(Qt::Key_Return, SC);
    EXPECT_TRUE(window->features().textCommands.spike().isEmpty());
}

}  // namespace
