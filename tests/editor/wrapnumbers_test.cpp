// SPDX-License-Identifier: GPL-3.0-or-later
// Screen line numbers with word wrap on are right at once, while the control
// still wraps the text in the background, and stay right through changes.
// Each case takes its numbers before the control may run (no events), then
// lets the control finish and compares with its own count.
#include "editor/texteditor.h"
#include "support/testenv.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <tuple>

namespace {

struct Numbers {
    int total = 0;
    std::vector<int> firstLine;   // per paragraph
    std::vector<int> paragraph;   // per screen line
    bool operator==(const Numbers&) const = default;
};

Numbers numbersOf(const TextEditor& ed)
{
    Numbers n;
    n.total = ed.lineCount();
    for (int p = 1; p <= ed.paragraphCount(); ++p)
        n.firstLine.push_back(ed.lineOfParagraph(p));
    for (int line = 1; line <= n.total; ++line)
        n.paragraph.push_back(ed.paragraphOfLine(line));
    return n;
}

// Says where two counts first differ, with the paragraph before.
std::string firstDifference(const TextEditor& ed, const Numbers& early, const Numbers& late)
{
    for (size_t p = 0; p < std::min(early.firstLine.size(), late.firstLine.size()); ++p) {
        if (early.firstLine[p] != late.firstLine[p]) {
            return "paragraph " + std::to_string(p) + " starts on " + std::to_string(early.firstLine[p])
                   + ", the control says " + std::to_string(late.firstLine[p]) + "; the one before is \""
                   + ed.paragraphBytes(int(p)).toStdString() + "\" (" + ed.paragraphBytes(int(p)).toHex(' ').toStdString() + ")";
        }
    }
    return "totals " + std::to_string(early.total) + " and " + std::to_string(late.total);
}

// Lines of every shape the wrap rule meets, with all three kinds of break;
// one in `rare` has characters of another face's width or control characters.
QByteArray mixedText(int lines, unsigned seed, int rare = 12)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    static const char* const words[] = {"a", "to", "wrap", "example", "characters", "x", "éèçà", "привет",
                                        "мир", "αβγδ", "naïve", "–", "“quoted”", "€5", "indivisibility"};
    static const char* const breaks[] = {"\n", "\n", "\n", "\r\n", "\r"};
    QByteArray text;
    for (int n = 0; n < lines; ++n) {
        QByteArray line;
        switch (pick(0, rare)) {
        case 0:
            break;   // empty
        case 1:
            line = QByteArray(pick(1, 200), ' ');
            break;
        case 2:
            line = QByteArray(pick(20, 400), 'w');   // one word longer than a row
            break;
        case 3:
            line = QByteArray(pick(30, 120), 'k');   // around a row's width
            break;
        case 4:
            line = "漢字のテキスト wraps " + QByteArray(pick(0, 90), 'z');   // another face's width
            break;
        case 5: {
            // Boxes: control characters, C1 controls, LS, and bytes that start
            // no sequence (a lone lead, an overlong form, a surrogate, a cut end).
            static const char* const boxes[] = {"\x07", "\x1b[0m", "\x7f", "\xff", "\xc2\x85", "\xe2\x80\xa8",
                                                "\xc3(", "\xc0\xaf", "\xed\xa0\x80", "\x01\x02\x03", "\xe2\x82"};
            for (int k = pick(1, 8); k > 0; --k)
                line += QByteArray(pick(0, 25), 'q') + boxes[pick(0, int(std::size(boxes)) - 1)] + (pick(0, 1) ? " " : "");
            break;
        }
        case 6:
        case 7:
            line = "\t" + QByteArray(pick(0, 30), 'm') + "\t\t" + QByteArray(pick(0, 70), 'n');
            break;
        default: {
            const int count = pick(1, 60);
            for (int w = 0; w < count; ++w) {
                const int blanks = pick(0, 9);
                line += blanks == 0 ? QByteArray("\t") : blanks == 1 ? QByteArray("  \t ") : QByteArray(pick(1, 3), ' ');
                line += words[pick(0, int(std::size(words)) - 1)];
            }
            if (pick(0, 3) == 0)
                line += QByteArray(pick(1, 20), pick(0, 1) ? ' ' : '\t');
        }
        }
        text += line;
        if (n + 1 < lines)
            text += breaks[pick(0, 4)];
    }
    return text;
}

class WrapNumbersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testenv::freshDir(QStringLiteral("wrapnumbers"));
        ASSERT_TRUE(ed.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 10)));
        ed.resize(600, 400);
        ed.show();
    }

    void load(const QByteArray& bytes)
    {
        ed.setTrimEnds(false);
        const LoadResult result = ed.loadFile(testenv::writeFile(dir + QStringLiteral("/f.txt"), bytes));
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    }

    static void settle(const TextEditor& editor)
    {
        for (int i = 0; i < 100000 && editor.backgroundWrapping(); ++i)
            QApplication::processEvents();
        ASSERT_FALSE(editor.backgroundWrapping());
    }

    // Word wrap goes on; the numbers then, and once the control is done.
    // Whether the control was still wrapping when the numbers were taken
    // (it may finish a small text in the step it is given at once).
    bool expectRightAtOnce(const char* label)
    {
        ed.setWordWrap(true);
        EXPECT_TRUE(ed.backgroundWrapping()) << label;
        const Numbers early = numbersOf(ed);
        const bool wrapping = ed.backgroundWrapping();
        settle(ed);
        const Numbers late = numbersOf(ed);
        EXPECT_GT(late.total, ed.paragraphCount()) << label << ": nothing wrapped";
        EXPECT_TRUE(early == late) << label << ": " << firstDifference(ed, early, late);
        ed.setWordWrap(false);
        QApplication::processEvents();
        return wrapping;
    }

    QString dir;
    TextEditor ed;
};

TEST_F(WrapNumbersTest, RightAtOnceForEveryFaceWidthAndTabSize)
{
    load(mixedText(900, 7));
    int wrapping = 0;
    const struct {
        double points;
        bool bold, italic;
        int width, tabSize;
        int paperColumn;   // 0: wraps at the window's edge
    } cases[] = {
        {10, false, false, 600, 8, 0},  {8, false, false, 333, 4, 0}, {13, true, false, 250, 1, 0},
        {11, false, true, 421, 8, 0},   {9.5, true, true, 180, 3, 0}, {10, false, false, 40, 8, 0},
        {10, false, false, 600, 8, 37}, {7, false, true, 500, 5, 61},
    };
    for (const auto& c : cases) {
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSizeF(c.points);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        ASSERT_TRUE(ed.setEditorFont(font));
        ed.setTabSize(c.tabSize);
        ed.setWrapToWindow(c.paperColumn == 0);
        if (c.paperColumn > 0)
            ed.setWrapColumn(c.paperColumn);
        ed.resize(c.width, 400);
        QApplication::processEvents();
        const std::string label = std::to_string(c.points) + " pt, " + std::to_string(c.width) + " px, tab "
                                  + std::to_string(c.tabSize) + (c.bold ? ", bold" : "") + (c.italic ? ", italic" : "")
                                  + (c.paperColumn ? ", paper column " + std::to_string(c.paperColumn) : "");
        wrapping += expectRightAtOnce(label.c_str());
    }
    EXPECT_GE(wrapping, int(std::size(cases)) - 2) << "the control finished too soon to tell";
}

// A text of some megabytes is counted on several threads, in pieces on both
// sides of where the control last changed it.
TEST_F(WrapNumbersTest, RightAtOnceInALargeTextChangedInTheMiddle)
{
    QByteArray text;
    const QByteArray mixed = mixedText(400, 11);
    for (int n = 0; n < 24000; ++n) {
        text += n % 60 == 0 ? mixed.mid(n / 60 * 300, 300) : QByteArray("some words, a line that wraps at this width; number ")
                                                                 + QByteArray::number(n);
        text += '\n';
    }
    load(text);
    ASSERT_GT(ed.textSize(), 1 << 20);
    ed.setCaretPos({12000, 3});
    ed.replaceHighlight(QStringLiteral("typed here "));
    ed.resize(480, 400);
    QApplication::processEvents();
    EXPECT_TRUE(expectRightAtOnce("24,000 lines"));
}

// Go To a screen line and the text of one, while the control still wraps:
// rows of lines it has not counted yet, far from the caret, start where they
// will once it is done.
TEST_F(WrapNumbersTest, GoToAndLineTextRightWhileTheControlWraps)
{
    QByteArray text;
    for (int n = 0; n < 24000; ++n)
        text += "line " + QByteArray::number(n) + " of some words that wrap once at this width, not twice\n";
    load(text);
    ed.resize(420, 400);
    QApplication::processEvents();
    ed.setCaretPos({18000, 7});
    ed.setWordWrap(true);
    ASSERT_TRUE(ed.backgroundWrapping());
    const int caret = ed.caretLine();
    const int lines[] = {caret - 2001, caret - 2000, caret - 11, caret + 1, caret + 3001, 2 * 12000 + 1};
    // Where Go To puts the caret, and the line's text.
    const auto seen = [this](int line) {
        ed.gotoLine(line);
        return std::to_string(ed.caretPos().line) + ":" + std::to_string(ed.caretPos().column) + " \""
               + ed.lineText(line).toStdString() + "\"";
    };
    std::vector<std::string> early;
    for (const int line : lines)
        early.push_back(seen(line));
    ASSERT_TRUE(ed.backgroundWrapping()) << "the control finished too soon to tell";
    settle(ed);
    for (size_t k = 0; k < std::size(lines); ++k)
        EXPECT_EQ(early[k], seen(lines[k])) << "screen line " << lines[k];
}

// Line numbers narrow the text; when a change takes their digits down, the
// margin narrows and the text wraps anew, and the numbers are right at once.
TEST_F(WrapNumbersTest, RightWithLineNumbersAndWhenTheirDigitsChange)
{
    ed.setLineNumbers(true);
    load(mixedText(10300, 9));
    ASSERT_GE(ed.paragraphCount(), 10000);
    ed.resize(420, 400);
    QApplication::processEvents();
    EXPECT_TRUE(expectRightAtOnce("line numbers on"));

    ed.setWordWrap(true);
    settle(ed);
    const int wide = ed.numberMarginWidth();
    const int excess = ed.paragraphCount() - 9990;
    ed.setHighlight({20, 1}, {20 + excess, 1});
    ed.replaceHighlight(QString());
    const Numbers early = numbersOf(ed);   // before the event loop runs
    ASSERT_LT(ed.numberMarginWidth(), wide);
    ASSERT_TRUE(ed.backgroundWrapping()) << "the control finished too soon to tell";
    settle(ed);
    const Numbers late = numbersOf(ed);
    EXPECT_TRUE(early == late) << firstDifference(ed, early, late);
}

// Changes made while the control still wraps: typing, breaking and joining
// lines, a paste of many lines, undo and redo. Each state's numbers are
// compared afterwards with an editor that holds the same text, fully wrapped.
TEST_F(WrapNumbersTest, RightThroughChangesWhileTheControlWraps)
{
    load(mixedText(1200, 5, 60));
    ed.resize(400, 400);
    QApplication::processEvents();
    ed.setWordWrap(true);
    ASSERT_TRUE(ed.backgroundWrapping());
    ASSERT_GT(ed.caretLine(), 0);   // counted from here on
    QByteArray pasted;
    for (int n = 0; n < 300; ++n)
        pasted += "pasted line " + QByteArray::number(n) + (n % 3 ? " long enough to wrap at this width, once or twice over\n" : "\n");
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"words typed into a line", [this] { ed.setCaretPos({500, 4}); ed.replaceHighlight(QStringLiteral("a few more words, so that it wraps once more ")); }},
        {"a line broken in two", [this] { ed.setCaretPos({700, 10}); ed.replaceHighlightBytes("\n"); }},
        {"lines joined", [this] { ed.setHighlight({100, 3}, {140, 2}); ed.replaceHighlight(QString()); }},
        {"many lines pasted", [&pasted, this] { ed.setCaretPos({900, 1}); ed.replaceHighlightBytes(pasted); }},
        {"the paste undone", [this] { ed.undoEdit(); }},
        {"and redone", [this] { ed.redoEdit(); }},
        {"typed at the end", [this] { ed.setCaretPos({ed.paragraphCount(), 1}); ed.replaceHighlight(QString(300, QLatin1Char('e'))); }},
        {"lines joined where two blocks of the count meet", [this] { ed.setHighlight({256, 5}, {258, 3}); ed.replaceHighlight(QString()); }},
        {"a block grown past twice its size, in two pastes", [&pasted, this] {
             const QByteArray some = pasted.left(pasted.indexOf("pasted line 200"));
             ed.setCaretPos({40, 1});
             ed.replaceHighlightBytes(some);
             ed.setCaretPos({41, 1});
             ed.replaceHighlightBytes(some);
         }},
        {"most lines deleted", [this] { ed.setHighlight({3, 1}, {ed.paragraphCount() - 60, 5}); ed.replaceHighlight(QString()); }},
        {"that undone", [this] { ed.undoEdit(); }},
    };
    struct Seen {
        QByteArray text;
        TextPos caret;
        int caretLine;
        Numbers numbers;
    };
    std::vector<Seen> seen;
    for (const auto& step : steps) {
        step.change();
        ASSERT_TRUE(ed.backgroundWrapping()) << step.what;
        seen.push_back({ed.textBytes().toByteArray(), ed.caretPos(), ed.caretLine(), numbersOf(ed)});
    }
    for (size_t k = 0; k < seen.size(); ++k) {
        TextEditor reference;
        ASSERT_TRUE(reference.setEditorFont(ed.editorFont()));
        reference.resize(ed.size());
        reference.show();
        reference.replaceAllBytes(seen[k].text);
        reference.setWordWrap(true);
        settle(reference);
        reference.setCaretPos(seen[k].caret);
        const Numbers truth = numbersOf(reference);
        EXPECT_EQ(seen[k].caretLine, reference.caretLine()) << steps[k].what;
        EXPECT_TRUE(seen[k].numbers == truth) << steps[k].what << ": " << firstDifference(reference, seen[k].numbers, truth);
    }
}

// Lines of printable ASCII in a fixed-pitch face are wrapped from the face's
// advance, without Qt's text layout; lines with characters of other widths or
// marks still go through it. The rows come out as the text engine has them,
// in faces, sizes and styles where the advance is a fraction of a pixel.
TEST_F(WrapNumbersTest, PlainTextIsWrappedFromTheAdvanceAndTheRestThroughTheLayout)
{
    QByteArray plain;
    for (int n = 0; n < 3000; ++n)
        plain += "plain words, (punctuation) ~!@#$%^&*_+{}|:\"<>?`-=[];',./ and digits, long enough to wrap " + QByteArray::number(n) + '\n';
    const QByteArray others = "\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\xae text\ne\xcc\x81t\xc3\xa9 marked\nna\xc3\xafve \xe2\x80\x9cquoted\xe2\x80\x9d\n";
    for (const auto& [points, bold, italic] : {std::tuple{10.0, false, false}, {9.5, true, false}, {11.5, false, true}}) {
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setItalic(italic);
        ASSERT_TRUE(ed.setEditorFont(font));
        const std::string label = std::to_string(points) + " pt" + (bold ? ", bold" : "") + (italic ? ", italic" : "");
        load(plain);
        const quint64 before = TextEditor::textLayoutMeasures();
        expectRightAtOnce(label.c_str());
        EXPECT_EQ(TextEditor::textLayoutMeasures(), before) << label << ": plain text went through the layout";
        load(plain + others);
        const quint64 mixed = TextEditor::textLayoutMeasures();
        expectRightAtOnce(label.c_str());
        EXPECT_GE(TextEditor::textLayoutMeasures() - mixed, quint64(others.size() / 2)) << label;
    }
}

}  // namespace
