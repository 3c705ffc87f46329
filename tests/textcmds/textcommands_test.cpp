// SPDX-License-Identifier: GPL-3.0-or-later
// Shift, Sort, Join and the case change from the window's menu commands:
// each row gives the text and highlight before and after, and the harness
// checks the message, one Undo back to "before", Redo to "after" again, and a
// clipboard that holds what it held.
#include "textcmds/textcommands.h"
#include "toolfixture.h"

#include <functional>

namespace {

// Runs the window's line and case tools on marked texts. Tables of Row go through runRow(), which
// puts the text, runs the handler and checks the result with its undo; the tests after them cover
// what a row can't express, such as size limits, menu states and settings. raw() serves rows with
// NUL or CR bytes: it takes the length from the array, less the closing zero, so bytes after an
// embedded NUL are kept.
template <size_t N>
QByteArray raw(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

// One case for runRow(). The texts carry the highlight marks, and the defaulted fields let a row
// stop after its "after" text.
struct Row {
    const char* what;
    const char* handler;
    // Chooses the variant where one handler serves several: L or R for the shift; 1 upper, 2
    // lower, 3 word, 4 reverse for the case change.
    int tag;
    QByteArray before, after;
    QString message = {};                          // the one message expected, if any
    // Runs once the text is in place and the options are back at their defaults, just before the
    // command, so it can change options, wrap or lock the editor.
    std::function<void(ToolTest&)> setup = {};
    // Runs before the Undo and Redo checks, while the command's result still stands.
    std::function<void(ToolTest&)> check = {};
};

// Despite the name it serves both directions; the tag decides, so "ShiftLeft, R" in a row is a
// shift to the right.
const char* const ShiftLeft = "IndentUndentClick";
constexpr int L = 1, R = 2;
const char* const Sort = "Sort1Click";
const char* const Join = "Remove1Click";
const char* const Case = "CaseClick";

auto amount(int n)
{
    // n is captured by value because the function runs later, from runRow(), when amount() has
    // long returned.
    return [n](ToolTest& t) { t.win().options().shiftNum = n; };
}
auto useTabs(bool realTabs)
{
    return [realTabs](ToolTest& t) {
        t.win().options().shiftTabs = true;
        t.win().options().realTabs = realTabs;
    };
}

void wrapped(ToolTest& t)
{
    t.tab().setWordWrap(true);
    t.settle();
    // Guards the row itself: if each file line fitted on one screen line, the row would pass
    // without testing wrapped text.
    EXPECT_GT(t.ed().lineCount(), t.ed().paragraphCount()) << "the row's text wraps";
}
void stillWrapped(ToolTest& t) { EXPECT_TRUE(t.tab().wordWrap()); }

class TextCommandsTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // Sort order depends on the locale, so it is fixed here; otherwise the expected order
        // could change with the machine's settings.
        window->features().textCommands.setSortLocale(QLocale(QStringLiteral("en_US")));
    }

    // The order matters: options are reset before setup can change them, and the clipboard is
    // filled last, so that whatever it holds afterwards is down to the command alone.
    void runRow(const Row& row)
    {
        SCOPED_TRACE(row.what);
        // All rows of a test share one window, so what an earlier row's setup changed has to be
        // put back.
        window->options().shiftNum = 1;
        window->options().shiftTabs = false;
        window->options().realTabs = true;
        prompts.asked.clear();
        put(row.before);
        if (row.setup)
            row.setup(*this);
        clipboard().setText(QStringLiteral("held by another"));
        run(row.handler, row.tag);
        expectState(row.after, "after");
        EXPECT_EQ(messages(), row.message.isEmpty() ? QStringList() : QStringList{row.message});
        EXPECT_EQ(clipboard().text(), QStringLiteral("held by another"));
        if (row.check)
            row.check(*this);
        // Undo and Redo are compared by text alone, so the highlight marks are stripped first.
        const QByteArray before = marked(row.before).text, after = marked(row.after).text;
        // Three outcomes: refused with a message, where no undo step may exist; an editable text,
        // where one Undo and one Redo must go back and forth; and read-only, where neither is
        // tried. A row that changes nothing and gives no message, like Join on only empty lines,
        // takes the second way and simply sees the same text each time.
        if (before == after && !row.message.isEmpty()) {
            EXPECT_FALSE(ed().canUndo()) << "a refusal leaves nothing to undo";
        } else if (!ed().isReadOnly()) {
            run("Undo1Click");
            EXPECT_EQ(shown(text()), shown(before)) << "one Undo";
            run("Redo1Click");
            EXPECT_EQ(shown(text()), shown(after)) << "Redo";
            EXPECT_EQ(prompts.beeps, 0);
        }
        // Undoes what setup may have done to the tab, so the next row's put() meets an editable,
        // unwrapped one with LF breaks.
        ed().setReadOnly(false);
        tab().setWordWrap(false);
        tab().setLineBreaks(LineBreaks::LF);
    }
};

TEST_F(TextCommandsTest, ShiftOnTheLineBlock)
{
    const Row rows[] = {
        {"from line 3 column 5 to line 6 column 2: lines 3 to 6, highlighted again", ShiftLeft, R,
         t("l1⏎l2⏎lin«e3⏎line4⏎line5⏎l»ine6⏎l7⏎"), t("l1⏎l2⏎«·line3⏎·line4⏎·line5⏎·line6⏎»l7⏎")},
        {"ending at column 1: that line is not touched", ShiftLeft, R, t("a⏎«b⏎»c⏎"), t("a⏎«·b⏎»c⏎")},
        {"caret above the anchor", ShiftLeft, R, t("a⏎b»b⏎c«c⏎d"), t("a⏎«·bb⏎·cc⏎»d")},
        // The captured end is put back, so it stays where the last line ended before.
        {"into the last line, which has no break", ShiftLeft, R, t("a⏎«b⏎c»"), t("a⏎«·b⏎·»c")},
        {"amount 4 right, an empty line takes it", ShiftLeft, R, t("«a⏎⏎··b⏎»"), t("«····a⏎····⏎······b⏎»"),
         {}, amount(4)},
        {"amount 2 left: only leading blanks", ShiftLeft, L, t("«···x⏎a·b⏎⏎»"), t("«·x⏎a·b⏎⏎»"), {}, amount(2)},
        {"Use Tabs with Real Tabs: one tab", ShiftLeft, R, t("«a⏎b⏎»"), t("«→a⏎→b⏎»"), {}, useTabs(true)},
        {"Use Tabs with Real Tabs, left: one blank of either kind", ShiftLeft, L, t("«·→x⏎→→y⏎»"), t("«→x⏎→y⏎»"),
         {}, useTabs(true)},
        {"Use Tabs without Real Tabs: the tab size in spaces", ShiftLeft, R, t("«a⏎»"), t("«········a⏎»"), {},
         useTabs(false)},
        {"the whole file", ShiftLeft, R, t("«a⏎b»"), t("«·a⏎·»b")},
        {"CR LF, stray bytes and NUL come back as they were", ShiftLeft, L, raw("\xC2\xAB \xFF\0z\r\n \xC3\r\n\xC2\xBB"),
         raw("\xC2\xAB\xFF\0z\r\n\xC3\r\n\xC2\xBB")},
        {"lines of only blanks and form feeds", ShiftLeft, L, t("«··⏎\f⏎»"), t("«·⏎\f⏎»")},
        {"a read-only editor keeps its text", ShiftLeft, R, t("«a⏎»"), t("«a⏎»"), {},
         [](ToolTest& t) { t.ed().setReadOnly(true); }},
    };
    for (const Row& row : rows)
        runRow(row);
}

TEST_F(TextCommandsTest, SortOnTheLineBlock)
{
    const QString tooLongLine = QStringLiteral("Unable to sort lines longer than 255 characters (in 16-bit version only).");
    // The longest line that is sorted and the shortest that is refused.
    const QByteArray line255(255, 'x'), line256(256, 'y');
    // A finished sort drops the highlight and leaves the caret after the block, while a refused
    // one keeps the highlight. In the wrapped row the long line has 3 + 250 = 253 characters,
    // under the line limit, and must move as one piece although it fills several screen lines.
    const Row rows[] = {
        {"case ignored, equal lines keep their order, caret behind", Sort, 0, t("«pear⏎Apple⏎banana⏎apple⏎»"),
         t("Apple⏎apple⏎banana⏎pear⏎»")},
        {"empty lines first", Sort, 0, t("«b⏎⏎a⏎»"), t("⏎a⏎b⏎»")},
        {"to the end of the file: the last line gains a break", Sort, 0, t("x⏎«b⏎a»"), t("x⏎a⏎b⏎»")},
        {"the file's own breaks", Sort, 0, raw("\xC2\xAB" "b\r\na\r\n\xC2\xBB"), raw("a\r\nb\r\n\xC2\xBB"),
         {}, [](ToolTest& t) { t.tab().setLineBreaks(LineBreaks::CRLF); }},
        {"255 characters are sorted", Sort, 0, "\xC2\xAB" + line255 + "\na\n\xC2\xBB", "a\n" + line255 + "\n\xC2\xBB"},
        {"256 characters, even on the last line, stop it", Sort, 0, "\xC2\xAB" "b\n" + line256 + "\xC2\xBB",
         "\xC2\xAB" "b\n" + line256 + "\xC2\xBB", tooLongLine},
        {"stray bytes and NUL around the block stay", Sort, 0, raw("\0x\n\xC2\xAB" "b\na\n\xC2\xBB\xFF\0"),
         raw("\0x\na\nb\n\xC2\xBB\xFF\0")},
        {"a long line just after the block does not", Sort, 0, t("«b⏎a⏎»") + line256, t("a⏎b⏎»") + line256},
        {"word wrap on: file lines, and wrap on again afterwards", Sort, 0,
         t("«zz·") + QByteArray(250, 'z') + t("⏎aa⏎»"), t("aa⏎zz·") + QByteArray(250, 'z') + t("⏎»"), {},
         wrapped, stillWrapped},
    };
    for (const Row& row : rows)
        runRow(row);
}

TEST_F(TextCommandsTest, JoinOnTheLineBlock)
{
    // A break between two lines with text becomes one space, and nothing is trimmed: two blanks,
    // the new space and two blanks make the five between "abc" and "def". Empty lines keep their
    // breaks and so hold paragraphs apart, and the block's last break stays.
    const Row rows[] = {
        {"paragraphs apart", Join, 0, t("«one⏎two⏎⏎three⏎four⏎»"), t("one·two⏎⏎three·four⏎»")},
        {"blanks on both sides stay", Join, 0, t("«abc··⏎··def»"), t("abc·····def»")},
        {"a line of blanks or a form feed is text", Join, 0, t("«a⏎·→⏎\f⏎b⏎»"), t("a··→·\f·b⏎»")},
        {"only empty lines", Join, 0, t("x⏎«⏎⏎⏎»y"), t("x⏎⏎⏎⏎»y")},
        {"from the middle of a line to the middle of another", Join, 0, t("a⏎b«b⏎c»c⏎d⏎"), t("a⏎bb·cc⏎»d⏎")},
        {"word wrap on: file lines, and wrap on again afterwards", Join, 0, t("«a·") + QByteArray(250, 'a') + t("⏎b⏎»"),
         t("a·") + QByteArray(250, 'a') + t("·b⏎»"), {},
         wrapped, stillWrapped},
    };
    for (const Row& row : rows)
        runRow(row);
}

TEST_F(TextCommandsTest, CaseOnTheHighlightOrTheCurrentLine)
{
    // Unlike the line tools, the case change takes exactly what is highlighted. For Word the start
    // of the highlight counts as the start of a word, so "cd" inside "abcd" gives "abCd", while a
    // letter after a bracket or hyphen is left alone.
    const Row rows[] = {
        {"Upper: a to z only", Case, 1, t("«straße·élan»"), t("STRAßE·éLAN»")},
        {"Lower: every letter", Case, 2, t("«ÉCOLE·ABC»"), t("école·abc»")},
        {"Word", Case, 3, t("«the·quick·(brown)·fox-trot»"), t("The·Quick·(brown)·Fox-trot»")},
        {"Reverse", Case, 4, t("«Hello·World»"), t("hELLO·wORLD»")},
        {"Word from the middle of a word", Case, 3, t("ab«cd»"), t("abCd»")},
        {"the highlight is not widened", Case, 1, t("ab«cd⏎e»f"), t("abCD⏎E»f")},
        {"no highlight: the current line with its break", Case, 1, t("a⏎b»b⏎c⏎"), t("a⏎BB⏎»c⏎")},
        {"stray bytes and NUL", Case, 1, raw("\xC2\xAB" "a\xFF\0b\xC2\xBB"), raw("A\xFF\0B\xC2\xBB")},
        {"a read-only editor keeps its text", Case, 1, t("«ab»"), t("«ab»"), {},
         [](ToolTest& t) { t.ed().setReadOnly(true); }},
    };
    for (const Row& row : rows)
        runRow(row);
}

TEST_F(TextCommandsTest, CaseWithoutHighlightTakesTheScreenLineWhileWrapped)
{
    tab().setWordWrap(true);
    QByteArray words;
    for (int n = 0; n < 60; ++n)
        words += "word ";
    put(words + "\nx");
    settle();
    ed().setCaretPos({1, 3});
    const int firstRow = ed().lineLength(1);
    ASSERT_GT(firstRow, 0);
    ASSERT_LT(firstRow, words.size()) << "the paragraph wraps";
    run(Case, 1);
    EXPECT_EQ(text(), words.left(firstRow).toUpper() + words.mid(firstRow) + "\nx");
    run("Undo1Click");
    EXPECT_EQ(text(), words + "\nx");
}

TEST_F(TextCommandsTest, CaseOnTheLastLineWithoutHighlightChangesNothing)
{
    put(t("a⏎b»b"));
    run(Case, 1);
    expectState(t("a⏎»bb"), "caret to the line's start only");
    EXPECT_FALSE(ed().canUndo());
}

// 32,766 characters pass and 32,767 are refused, line breaks counting two.
TEST_F(TextCommandsTest, TheBlockLimitForEveryTool)
{
    // 327 lines of 100 and one of 66: 32,766.
    QByteArray body;
    for (int n = 0; n < 327; ++n)
        body += QByteArray(98, 'x') + '\n';
    // One more "y" takes the count from 32,766 to 32,767. In bytes both are well below the limit,
    // as each LF is one byte but counts two, so a check on the byte length would let the second
    // through.
    const QByteArray fits = body + QByteArray(64, 'y') + '\n', over = body + QByteArray(65, 'y') + '\n';
    const struct {
        const char* handler;
        int tag;
        QString message;
    } tools[] = {
        {ShiftLeft, R, QStringLiteral("Unable to shift more than 32K characters at one time.")},
        {Sort, 0, QStringLiteral("Unable to sort more than 32K characters at one time.")},
        {Join, 0, QStringLiteral("Unable to join more than 32K characters at one time.")},
        {Case, 2, QStringLiteral("Unable to case change more than 32K characters at one time.")},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.handler);
        prompts.asked.clear();
        // The case change takes the highlight as it is, so it is given whole lines.
        put("\xC2\xAB" + fits + "\xC2\xBBz");
        run(tool.handler, tool.tag);
        EXPECT_TRUE(messages().isEmpty());
        // Sort and Lower are given text that is already in order and in lower case, yet an undo
        // step is expected: the block is written back even when nothing in it differs.
        EXPECT_TRUE(ed().canUndo());

        // put() also clears the undo history, so the canUndo() check below speaks only of the
        // refused command.
        put("\xC2\xAB" + over + "\xC2\xBBz");
        clipboard().setText(QStringLiteral("kept"));
        run(tool.handler, tool.tag);
        EXPECT_EQ(messages(), QStringList{tool.message});
        EXPECT_EQ(text(), over + "z");
        EXPECT_FALSE(ed().canUndo());
        EXPECT_EQ(clipboard().text(), QStringLiteral("kept"));
    }
    // A refused line block stays widened to its whole lines.
    prompts.asked.clear();
    put("x\n" + over);
    ed().setHighlight({2, 3}, {329, 5});
    run(Sort);
    expectState("x\n\xC2\xAB" + over + "\xC2\xBB", "widened");
}

TEST_F(TextCommandsTest, TooManyLinesToSortLeavesTheText)
{
    // Below the block limit of 32,766, so it is the number of lines that stops the sort and not
    // the size.
    const QByteArray empties(16369, '\n');   // 32,738 characters
    put("\xC2\xAB" + empties + "\xC2\xBBz");
    clipboard().setText(QStringLiteral("kept"));
    run(Sort);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Too many lines to sort.")});
    EXPECT_EQ(text(), empties + "z");
    EXPECT_FALSE(ed().canUndo());
    EXPECT_EQ(clipboard().text(), QStringLiteral("kept"));
}

TEST_F(TextCommandsTest, ASecondShiftShiftsTheSameLinesAgain)
{
    put(t("a⏎«b⏎c⏎»d"));
    run(ShiftLeft, R);
    // Works without a new highlight because the first shift leaves its lines highlighted. Each
    // shift is its own undo step, so the one Undo below leaves a single blank.
    run(ShiftLeft, R);
    expectState(t("a⏎«··b⏎··c⏎»d"), "twice");
    run("Undo1Click");
    EXPECT_EQ(text(), t("a⏎·b⏎·c⏎d"));
}

TEST_F(TextCommandsTest, LineToolsAreOffersOnlyWithAHighlightOfMoreThanOneLine)
{
    put(t("a⏎b»"));
    // The item states are worked out here; put() only refreshes the controls, so each change of
    // highlight or wrap needs this call before the checks.
    window->updateEditMenu();
    for (const char* item : {"shiftleft1", "shiftright1", "Sort1", "Remove1", "AddCopy1"})
        EXPECT_FALSE(window->item(QString::fromLatin1(item))->isEnabled()) << item;
    // The case change falls back to the current line, so it needs no highlight.
    EXPECT_TRUE(window->item(QStringLiteral("Uppercase1"))->isEnabled());
    put(t("«a⏎b»"));
    window->updateEditMenu();
    for (const char* item : {"shiftleft1", "shiftright1", "Sort1", "Remove1", "AddCopy1"})
        EXPECT_TRUE(window->item(QString::fromLatin1(item))->isEnabled()) << item;
    tab().setWordWrap(true);
    window->updateEditMenu();
    // Wrap takes the shift away even with two lines highlighted, but Sort stays on offer.
    EXPECT_FALSE(window->item(QStringLiteral("shiftright1"))->isEnabled());
    EXPECT_TRUE(window->item(QStringLiteral("Sort1"))->isEnabled());
}

TEST_F(TextCommandsTest, UseTabsAndAmountAreKeptInTheSettings)
{
    QAction* type = window->item(QStringLiteral("ShiftType"));
    QAction* size = window->item(QStringLiteral("ShiftSize"));
    type->trigger();
    EXPECT_TRUE(window->options().shiftTabs);
    EXPECT_TRUE(type->isChecked());
    // The amount has no use while Use Tabs is on, so its item is disabled until the second
    // trigger.
    EXPECT_FALSE(size->isEnabled());
    EXPECT_TRUE(iniText().contains(QStringLiteral("ShiftTabs=1")));
    type->trigger();
    EXPECT_FALSE(window->options().shiftTabs);
    EXPECT_FALSE(type->isChecked());
    EXPECT_TRUE(size->isEnabled());

    // 1 to 8 are taken; 0 and 9 beep; a text that is no number says so.
    prompts.values = {QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("four")};
    // Each trigger uses up one of the four answers queued above; the fifth, further down, finds
    // none left, which counts as Cancel.
    size->trigger();
    EXPECT_EQ(window->options().shiftNum, 4);
    EXPECT_TRUE(iniText().contains(QStringLiteral("ShiftNum=4")));
    EXPECT_EQ(size->text(), QStringLiteral("&Amount [4]..."));
    size->trigger();
    size->trigger();
    EXPECT_EQ(prompts.beeps, 2);
    size->trigger();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("'four' is not a valid integer value")});
    EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Error);
    EXPECT_EQ(window->options().shiftNum, 4);
    EXPECT_EQ(size->text(), QStringLiteral("&Amount [4]..."));
    EXPECT_TRUE(iniText().contains(QStringLiteral("[Shift History]")));
    // Cancel changes nothing.
    size->trigger();
    EXPECT_EQ(window->options().shiftNum, 4);

    put(t("«a⏎»"));
    // The stored amount reaches the command: Use Tabs was switched off again above, so 4 gives
    // four blanks.
    run(ShiftLeft, R);
    EXPECT_EQ(text(), t("····a⏎"));
}

}  // namespace
