// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/texteditor.h"
#include "editor/editorprobe.h"
#include "base/lineends.h"
#include "support/savedbytes.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QInputMethodEvent>
#include <QTest>
#include <map>
#include <QFontInfo>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <cmath>
#include <sys/stat.h>

namespace {


// Drives one shown TextEditor through loads, keys, wrapping, undo and saves, and compares what it
// holds with literal bytes or with a slower recount. Most tests go the same way: load() writes a
// file and reads it into the shared editor, the test edits or sends keys, then held(), written()
// or slowSize() supply the other side of the check. Questions about layout need settle() first
// wherever the control may still have wrapping or scrolling to do. The fixed face and window size
// keep rows and columns the same from run to run.
class EditorTest : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test's body from running at all, so no test measures
    // columns with another face.
    void SetUp() override
    {
        dir = testenv::freshDir(QStringLiteral("editor"));
        // A face scripts/deps.sh installs, so layouts do not depend on the machine.
        ASSERT_TRUE(ed.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 10)));
        ed.resize(600, 400);
        ed.show();
        settle();
    }

    // Lets the control lay out and wrap what it holds.
    void settle()
    {
        // Each round handles the queued events and then waits 5 ms, so that timers and work queued
        // by the round before get their turn. It is a fixed number of rounds, not a wait for a
        // sign that the layout is done.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    }

    // A second call with the same name overwrites the first file. LoadFailureLeavesTheText counts
    // on the default name when it checks fileName().
    QString file(const QByteArray& bytes, const QString& name = QStringLiteral("f.txt"))
    {
        return testenv::writeFile(dir + QLatin1Char('/') + name, bytes);
    }

    // Sets trimming on each call, so a value left by an earlier load in the same test does not
    // carry over. The ASSERT ends just this helper: after a failed load the calling test goes on
    // with the text it had.
    void load(const QByteArray& bytes, bool trim = false)
    {
        ed.setTrimEnds(trim);
        const LoadResult result = ed.loadFile(file(bytes));
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    }

    // A copy of the bytes in the editor, which later edits do not change.
    QByteArray held() const
    {
        return ed.textBytes().toByteArray();
    }

    // The bytes a save would write. They differ from held() when the save rule adds a final line
    // break.
    QByteArray written() const { return savedBytes(ed); }

    // The slow way: the control counts the characters, every break counts two.
    qint64 slowSize() const
    {
        const qint64 chars = editorprobe::controlCharacters(ed);
        return chars + (ed.paragraphCount() - 1) - held().count("\r\n");
    }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&ed, Qt::Key(k), mods); }

    QString dir;
    // The test framework builds the fixture anew for each test, so settings, markers and undo
    // steps do not pass from one test to the next.
    TextEditor ed;
};

TEST_F(EditorTest, WrappedScreenLinesAreNotParagraphs)
{
    QByteArray longPara;
    for (int i = 0; i < 40; ++i)
        longPara += "word ";
    // The trailing blank is cut, so the paragraph is 199 characters long, far wider than the
    // 200-pixel window set next.
    load("short\n" + longPara.trimmed() + "\nend");
    ed.resize(200, 400);
    ed.setWordWrap(true);
    settle();

    EXPECT_EQ(ed.paragraphCount(), 3);
    // Three paragraphs on more than four screen lines means that the middle one takes at least
    // three, so the checks below do see a row that is neither its first nor its last.
    ASSERT_GT(ed.lineCount(), 4);
    EXPECT_EQ(ed.lineOfParagraph(2), 2);
    EXPECT_EQ(ed.lineOfParagraph(3), ed.lineCount());
    EXPECT_EQ(ed.paragraphOfLine(ed.lineCount() - 1), 2);
    QString joined;
    // Screen lines from 2 up to the one where paragraph 3 starts are the rows of paragraph 2.
    // Joined they must give it back whole, with no blank lost or doubled where a row breaks.
    for (int line = 2; line < ed.lineOfParagraph(3); ++line) {
        EXPECT_LE(ed.lineLength(line), ed.visibleColumns()) << line;
        joined += ed.lineText(line);
    }
    EXPECT_EQ(joined, ed.paragraphText(2));
    EXPECT_EQ(ed.lineText(ed.lineCount()), QStringLiteral("end"));

    // No settle() here: the line count must be right as soon as wrapping is turned off.
    ed.setWordWrap(false);
    EXPECT_EQ(ed.lineCount(), 3);
    EXPECT_EQ(ed.lineText(2), ed.paragraphText(2));
}

TEST_F(EditorTest, PaperWrapBreaksAtTheWrapColumnInAWideWindow)
{
    load(QByteArray(25, 'a') + "\nbbbbbbbbbb cccc");
    ed.setWordWrap(true);
    ed.setWrapToWindow(false);
    ed.setWrapColumn(10);
    settle();
    // The 25 letters offer no blank to break at and are cut into 10, 10 and 5. The b's fill their
    // row to column 10, so "cccc" goes to a row of its own: 3 + 2 = 5.
    EXPECT_EQ(ed.lineCount(), 5);
    EXPECT_EQ(ed.lineLength(1), 10);
    EXPECT_EQ(ed.lineLength(2), 10);
    EXPECT_EQ(ed.lineLength(3), 5);
    EXPECT_EQ(ed.lineText(4), QStringLiteral("bbbbbbbbbb"));

    ed.setWrapToWindow(true);   // now the window's width decides
    settle();
    // 600 pixels hold either paragraph on one row, so the wrap column of 10, though still set, no
    // longer counts.
    EXPECT_EQ(ed.lineCount(), 2);
}

// The number margin is as wide as the last line's number needs, changes only
// with the number of digits, and narrows the text: paper wrap still breaks
// at its column, a window wrap at the window's edge less the margin.
TEST_F(EditorTest, LineNumberMarginFollowsTheDigitsAndTheTextKeepsItsColumns)
{
    // Eight short lines and the long one make nine, the largest count that still needs a single
    // digit.
    load("1\n2\n3\n4\n5\n6\n7\n8\n" + QByteArray(25, 'a'));
    const int columns = ed.visibleColumns();
    const double digit = editorprobe::numberDigitWidth(ed);
    ed.setLineNumbers(true);
    settle();
    const int nine = ed.numberMarginWidth();
    ASSERT_GT(nine, int(digit));
    // The margin is in pixels and the text loses whole columns, hence the rounding up: a margin of
    // 20 pixels with digits 8 wide would cost ceil(2.5) = 3 columns.
    EXPECT_EQ(ed.visibleColumns(), columns - int(std::ceil(nine / digit)))
        << "the margin takes its own width from the text, no more";

    // The steps run in order, each on the text the last one left. The two undos take back first
    // the typed "more" and then the inserted line, and 999 breaks make 1,000 lines because the
    // empty text after the last break is a line too.
    const struct {
        const char* what;
        std::function<void()> change;
        int digits;
    } steps[] = {
        {"a tenth line", [this] { ed.setCaretPos({1, 1}); ed.replaceHighlightBytes("0\n"); }, 2},
        {"typed on it", [this] { ed.replaceHighlight(QStringLiteral("more")); }, 2},
        {"undone to nine lines", [this] { ed.undoEdit(); ed.undoEdit(); }, 1},
        {"1,000 lines", [this] { ed.replaceAllBytes(QByteArray(999, '\n')); }, 4},
        {"one line", [this] { ed.newFile(); }, 1},
    };
    for (const auto& step : steps) {
        step.change();
        settle();
        // Each digit past the first adds one digit's width: 1,000 lines give the nine-line margin
        // plus three. One pixel of slack is allowed because the margin is a whole number and the
        // digit width is not.
        EXPECT_NEAR(ed.numberMarginWidth(), nine + (step.digits - 1) * digit, 1.0) << step.what;
    }

    // One paragraph of letters and eight empty ones: nine lines again, so the margin starts at one
    // digit. The 200 breaks put in below make 209 lines and three digits.
    ed.replaceAllBytes(QByteArray(25, 'a') + QByteArray(8, '\n'));
    ed.setWordWrap(true);
    ed.setWrapToWindow(false);
    ed.setWrapColumn(10);
    settle();
    EXPECT_EQ(ed.lineLength(1), 10);
    ed.setCaretPos({9, 1});
    ed.replaceHighlightBytes(QByteArray(200, '\n'));
    settle();
    EXPECT_EQ(ed.lineLength(1), 10) << "paper wrap keeps its column as the numbers widen";

    const int margin = ed.numberMarginWidth();
    QFont larger = ed.editorFont();
    larger.setPointSize(20);
    ASSERT_TRUE(ed.setEditorFont(larger));
    EXPECT_GT(ed.numberMarginWidth(), margin) << "the numbers grow with the text";
    ed.setLineNumbers(false);
    EXPECT_EQ(ed.numberMarginWidth(), 0);
}

TEST_F(EditorTest, LengthsCountEveryLineBreakAsTwo)
{
    // Both texts come to 2 + 2 + 2 + 2 + 1 = 9, though one holds 8 bytes and the other 10.
    for (const QByteArray& text : {QByteArray("ab\ncd\n\xC3\xA9"), QByteArray("ab\r\ncd\r\n\xC3\xA9")}) {
        load(text);
        EXPECT_EQ(ed.textSize(), 9) << text.constData();
        ed.selectAllText();
        EXPECT_EQ(ed.highlightedLength(), 9);
        // From before "b" to after "c": one character, a break counted as two, and one character
        // make 4.
        ed.setHighlight({1, 2}, {2, 2});
        EXPECT_EQ(ed.highlightedLength(), 4);
        // The highlighted text keeps the file's own break, so the CR is taken out to let one
        // expected string serve both files.
        EXPECT_EQ(ed.highlightedText().remove(QLatin1Char('\r')), QStringLiteral("b\nc"));
        EXPECT_EQ(ed.paragraphLength(3), 1);
    }
}

// The length shown for a highlight, counted the plain way for every
// highlight between character boundaries, wherever the control's gap lies
// (also inside a character), one highlight after another (so that one end
// stays, as with Shift and a key), and again after edits that leave the
// highlight's numbers as they were.
TEST_F(EditorTest, HighlightedLengthIsRightWhereverTheHighlightAndTheGapLie)
{
    load("caf\xC3\xA9\r\nx\xFF y\n\rz\xE2\x82\xAC\n\xF0\x9F\x98\x80\r\n\n", false);
    // The same sum as slowSize(), for a part of the text. A break whose next paragraph starts one
    // byte after this one's end is a single CR or LF and adds one; a CR LF is two bytes apart and
    // already counts two.
    const auto slow = [this](long start, long end) {
        qint64 singles = 0;
        for (int paragraph = editorprobe::paragraphAt(ed, start); paragraph < editorprobe::paragraphAt(ed, end);
             ++paragraph)
            if (editorprobe::paragraphStart(ed, paragraph + 1) - editorprobe::paragraphEnd(ed, paragraph) == 1)
                ++singles;
        return editorprobe::controlCharacters(ed, start, end) + singles;
    };
    // Takes byte offsets, not text positions, so that an edit can fall between the bytes of one
    // character.
    const auto replace = [this](qint64 from, qint64 to, const QByteArray& bytes) {
        ed.highlightBytes(from, to);
        ed.replaceHighlightBytes(bytes);
    };
    const long length = long(ed.byteLength());
    // Each place a highlight may start or end, from 0 up to the text's length, found by stepping
    // one character at a time.
    std::vector<long> boundaries{0};
    while (boundaries.back() < length)
        boundaries.push_back(long(editorprobe::nextCharacter(ed, boundaries.back())));
    const auto checkAll = [&](long gap) {
        for (const bool backwards : {false, true}) {
            for (const long start : boundaries) {
                for (const long end : boundaries) {
                    if (end <= start)
                        continue;
                    // The first position is the anchor and the second the caret, so both
                    // directions of the same highlight are measured.
                    editorprobe::select(ed, backwards ? end : start, backwards ? start : end);
                    ASSERT_EQ(ed.highlightedLength(), slow(start, end))
                        << "gap " << gap << ", " << start << " to " << end << (backwards ? ", caret at the start" : "");
                }
            }
        }
    };
    for (long gap = 0; gap <= length; ++gap) {
        // The gap goes where the last edit was, at any byte.
        replace(gap, gap, "q");
        // Taking the "q" out again leaves the text as it was, so the boundaries collected above
        // hold for each place of the gap.
        replace(gap, gap + 1, "");
        ASSERT_EQ(editorprobe::gap(ed), gap);
        checkAll(gap);
    }
    editorprobe::select(ed, 2, 12);
    const qint64 before = ed.highlightedLength();
    replace(3, 3, "\xF0\x9F\x98\x80");
    editorprobe::select(ed, 2, 12);
    EXPECT_EQ(ed.highlightedLength(), slow(2, 12));
    EXPECT_NE(ed.highlightedLength(), before);
    ed.selectAllText();
    EXPECT_EQ(ed.highlightedLength(), ed.textSize());
}

// The status bar asks for the highlighted length on every refresh: in a text
// of 20,000 lines a highlight of most of it, the same one again and one moved
// at an end each take a few questions to the control, none that counts
// characters one by one, and not some for every line.
TEST_F(EditorTest, HighlightedLengthAsksTheControlAFewQuestionsHoweverLargeTheHighlight)
{
    QByteArray text;
    // Even lines end in LF and odd ones in CR LF, so the number of breaks alone does not give the
    // length; both kinds have to be told apart.
    for (int i = 0; i < 20000; ++i)
        text += "line " + QByteArray::number(i) + (i % 2 ? "\r\n" : "\n");
    load(text, false);
    const long length = long(ed.byteLength());
    const long middle = long(editorprobe::paragraphStart(ed, 10001));
    const long quarter = long(editorprobe::paragraphStart(ed, 5001));
    struct Step {
        const char* what;
        long anchor, caret;
    };
    const Step steps[] = {
        {"all of it from the end", length, 0},
        {"the same again", length, 0},
        {"its start a line down", length, long(editorprobe::paragraphStart(ed, 2))},
        {"half of it", middle, quarter},
        {"that half a line longer", middle + 12, quarter},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        editorprobe::select(ed, step.anchor, step.caret);
        qint64 counted = 0;
        {
            // Counting starts here, after select(), so just the messages that highlightedLength()
            // causes are held against the bound.
            const editorprobe::MessageCount asked;
            counted = ed.highlightedLength();
            EXPECT_LE(asked.all(), 40);
            EXPECT_EQ(asked.countingCharacters(), 0);
        }
        const long start = qMin(step.anchor, step.caret), end = qMax(step.anchor, step.caret);
        const QByteArray bytes = text.mid(start, end - start);
        EXPECT_EQ(counted, bytes.size() + bytes.count('\n') - bytes.count("\r\n"));
    }
}

TEST_F(EditorTest, RunningSizeFollowsEveryEdit)
{
    load("caf\xC3\xA9\r\nx\xFF y\n\n", false);
    EXPECT_EQ(ed.textSize(), slowSize());
    ed.setCaretPos({1, 3});
    // Covers three kinds of change at one caret: a line break, a letter, and the removal of the
    // "f" that follows.
    key(Qt::Key_Return);
    key(Qt::Key_A);
    key(Qt::Key_Delete);
    EXPECT_EQ(ed.textSize(), slowSize());
    // A lead byte and its continuation arriving apart make one character.
    const auto replace = [this](qint64 from, qint64 to, const QByteArray& bytes) {
        ed.highlightBytes(from, to);
        ed.replaceHighlightBytes(bytes);
    };
    replace(0, 0, "\xC3");
    EXPECT_EQ(ed.textSize(), slowSize());
    // The lone C3 already counted as one character. The A9 behind it completes that character, so
    // the second insertion must leave the size where it was.
    replace(1, 1, "\xA9");
    EXPECT_EQ(ed.textSize(), slowSize());
    // CR and LF joined by deleting what stood between them.
    replace(0, 0, "\rq\n");
    // Before this the three bytes count 2 + 1 + 2 = 5, as CR and LF are two breaks. Taking out the
    // "q" leaves one CR LF, which counts 2: one character goes and the size drops by 3.
    replace(1, 2, "");
    EXPECT_EQ(ed.textSize(), slowSize());
    // The undo history starts empty after a load, so this runs back to the loaded text and sends
    // the running size through each of the edits in reverse.
    while (ed.canUndo())
        ed.undoEdit();
    EXPECT_EQ(ed.textSize(), slowSize());
    ed.selectAllText();
    EXPECT_EQ(ed.highlightedLength(), ed.textSize());
    ed.newFile();
    EXPECT_EQ(ed.textSize(), 0);
}

TEST_F(EditorTest, NonCharactersCountAsTheControlCountsThem)
{
    // The bars keep the malformed sequences apart, so that none can take bytes from its neighbour.
    // The last one is a well-formed four-byte character, which counts as one.
    load("\xEF\xBF\xBE|\xEF\xBF\xBF|\xF0\x9F\xBF\xBE|\xED\xA0\x80|\xE0\x80\x80|\xF4\x90\x80\x80|\xC0\xAF|\xF0\x9F\x98\x80");
    EXPECT_EQ(ed.textSize(), slowSize());
}

TEST_F(EditorTest, BytesSurviveLoadAndSave)
{
    static const char raw[] = "caf\xC3\xA9 \xFF\xFE bad \r\n\0nul\0\t\r\nlast  \r\n";
    // The size is given because the text has a zero byte inside, where a plain C string would end.
    // The 1 taken off is the literal's own terminator.
    const QByteArray bytes(raw, sizeof raw - 1);
    load(bytes, false);
    EXPECT_EQ(held(), bytes);
    EXPECT_EQ(ed.lineBreaks(), LineBreaks::CRLF);
    EXPECT_FALSE(ed.modified());
    EXPECT_FALSE(ed.canUndo());
    EXPECT_EQ(ed.caretPos(), (TextPos{1, 1}));

    // Nothing is added in the save, since the text already ends in a line break.
    EXPECT_EQ(written(), bytes);
}

TEST_F(EditorTest, SaveRuleEndsTheLastParagraphInTheFilesConvention)
{
    struct Case { QByteArray in, out; };
    // A break is added where the last paragraph holds text. "a\n" and the empty text end in an
    // empty paragraph and stay as they are; "one line" has no break to go by and gets an LF.
    const Case cases[] = {
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb", "a\nb\n"},
        {"a\n", "a\n"},
        {"one line", "one line\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        load(c.in);
        EXPECT_EQ(written(), c.out) << c.in.constData();
    }
    ed.newFile();
    EXPECT_EQ(ed.lineBreaks(), LineBreaks::LF);
    EXPECT_EQ(written(), QByteArray());
}

// A text in UTF-16 or UTF-32 has no single-byte line breaks: a blank byte
// before a break byte is half a character, and an appended LF would break it.
TEST_F(EditorTest, WideTextsKeepEveryByteThroughLoadAndSave)
{
    // The lengths are given because the texts are full of zero bytes. Each starts with a byte
    // order mark.
    const QByteArray cases[] = {
        QByteArray("\xFF\xFE" "a\0 \0\t\0\r\0\n\0b\0 \0", 16),          // UTF-16LE, blank before CR LF
        QByteArray("\xFF\xFEx\0\r\0\n\0", 8),                            // ends in 0d 00 0a 00
        QByteArray("\xFE\xFF\0a\0 \0\n\0z", 10),                          // UTF-16BE, no final break
        QByteArray("\xFF\xFE\0\0a\0\0\0 \0\0\0\n\0\0\0", 16),          // UTF-32LE
        QByteArray("\0\0\xFE\xFF\0\0\0a\0\0\0 \0\0\0\n", 16),          // UTF-32BE
    };
    for (const QByteArray& bytes : cases) {
        // With trimming asked for, nothing may be cut from these texts either.
        for (const bool trim : {true, false}) {
            load(bytes, trim);
            EXPECT_EQ(held(), bytes) << bytes.toHex().constData();
            EXPECT_EQ(written(), bytes) << bytes.toHex().constData();
            EXPECT_EQ(ed.textSize(), slowSize());
        }
    }
    // Built paragraph by paragraph (as Move To does) it stays untrimmed too.
    ed.newFile();
    ed.setTrimEnds(true);
    ASSERT_TRUE(ed.appendParagraphBytes(QByteArray("\xFF\xFE" "a\0 ", 5)));
    ASSERT_TRUE(ed.appendParagraphBytes(QByteArray("\0 \0", 3)));
    // The 5 bytes, one LF between the paragraphs and the 3 bytes make 9. The first paragraph's
    // last blank stays although trimming is on.
    EXPECT_EQ(held(), QByteArray("\xFF\xFE" "a\0 \n\0 \0", 9));
}

TEST_F(EditorTest, TrimCutsBlanksAndTabsAtLineEndsAcrossEveryChunkSeam)
{
    const QByteArray in("a  \t\nb\t \r\n  c \t\td  \r\n\t\n   ");
    // Blanks go where a line end or the end of the text follows. The blanks before "c" and the run
    // between "c" and "d" stay, and each line keeps its own kind of break.
    const QByteArray trimmed("a\nb\r\n  c \t\td\r\n\n");
    // In pieces of one byte each blank arrives before it is known whether a line end follows, and
    // a CR arrives without its LF. The larger sizes move the seam along through the same runs.
    for (int chunk = 1; chunk <= 9; ++chunk) {
        const TextEditor::LoadChunkSize size(chunk);
        load(in, true);
        EXPECT_EQ(held(), trimmed) << "chunk " << chunk;
        EXPECT_EQ(ed.textSize(), slowSize());
        EXPECT_TRUE(ed.lastLoadTrimmed());
        QByteArray again = in;   // as recovery trims the file's bytes again
        // TrimLineEnds works on the whole text at once and must agree byte for byte with the
        // trimming done piece by piece.
        TrimLineEnds(again);
        EXPECT_EQ(again, held()) << "chunk " << chunk;
        load(in, false);
        EXPECT_EQ(held(), in) << "chunk " << chunk;
    }
}

// The counts behind textSize() are made while reading; characters split
// across pieces, CR LF pairs split across pieces and malformed bytes must
// come out as the control counts them.
TEST_F(EditorTest, CountsMadeWhileLoadingMatchTheControlsAtEverySeam)
{
    const QByteArray texts[] = {
        QByteArray("caf\xC3\xA9\r\n\xE2\x82\xAC x\r\r\n\xF0\x9F\x98\x80\n\xC3\r\n\xE2\x82\xFF\xED\xA0\x80 \t\r"),
        QByteArray("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xC3\xA9\xC3\xA9\xE0\x80\x80\xEF\xBF\xBE\x80\x80\x80\x80\xC0"),
    };
    for (const QByteArray& text : texts) {
        for (int chunk = 1; chunk <= 7; ++chunk) {
            // Pieces of three, for example, cut the first text after "caf", then between CR and
            // LF, then inside the euro sign. Pieces of one split each pair and each long
            // character.
            const TextEditor::LoadChunkSize size(chunk);
            // Trimming takes the blank and tab before the first text's last CR, so the count has
            // to be of the bytes kept and not of those read.
            for (const bool trim : {false, true}) {
                load(text, trim);
                EXPECT_EQ(ed.textSize(), slowSize()) << "chunk " << chunk << " trim " << trim;
            }
        }
    }
}

TEST_F(EditorTest, LoadReportsItsProgressAndEndsWithAllOfIt)
{
    // The 11 bytes come in pieces of 4, 4 and 3, so progress can be told before the end. How many
    // reports there are is left open; they must not go backwards.
    const TextEditor::LoadChunkSize size(4);
    std::vector<std::pair<qint64, qint64>> reports;
    ASSERT_TRUE(ed.loadFile(file("0123456789\n"),
                            [&reports](qint64 done, qint64 total) { reports.emplace_back(done, total); }).ok());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (std::pair<qint64, qint64>{11, 11}));
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].first, reports[i].first);
}

TEST_F(EditorTest, TypedLineBreaksFollowTheFile)
{
    // Each file mixes both kinds of break. Return puts in the kind that the first line ends with,
    // whatever comes later.
    load("x\r\ny\n");
    ed.setCaretPos({1, 2});
    key(Qt::Key_Return);
    EXPECT_EQ(held(), QByteArray("x\r\n\r\ny\n"));
    load("x\ny\r\n");
    ed.setCaretPos({1, 2});
    key(Qt::Key_Return);
    EXPECT_EQ(held(), QByteArray("x\n\ny\r\n"));
}

TEST_F(EditorTest, EnterKeepsTheIndentWhenAutoIndentIsOn)
{
    load("  \tab\n");
    ed.setAutoIndentOn(true);
    // Column 6 is behind the "b": two blanks, a tab and two letters come before it.
    ed.setCaretPos({1, 6});
    key(Qt::Key_Return);
    key(Qt::Key_C);
    // The indent is copied as its own bytes, two blanks and a tab, not as the eight blanks it
    // looks like. The expanded text checked next shows those eight.
    EXPECT_EQ(held(), QByteArray("  \tab\n  \tc\n"));
    EXPECT_EQ(ed.lineTextExpanded(2), QStringLiteral("        c"));
}

TEST_F(EditorTest, PageEdgeKeysStayInTheWindowAndInsToggles)
{
    QByteArray text;
    for (int i = 1; i <= 300; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    load(text);
    ed.setTopLine(50);
    ed.setCaretPos({60, 3});
    settle();
    // The top line is read back instead of taken to be 50, since setting the caret may scroll.
    const int top = ed.topLine();
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(ed.caretPos(), (TextPos{top, 3}));
    key(Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    // Counted with both ends: the last row shown is top + rows - 1. The column stays 3, and Shift
    // turns the move into a highlight.
    EXPECT_EQ(ed.caretPos(), (TextPos{top + ed.visibleRows() - 1, 3}));
    EXPECT_TRUE(ed.hasHighlight());
    EXPECT_EQ(ed.topLine(), top);

    QSignalSpy status(&ed, &TextEditor::showStatus);
    key(Qt::Key_Insert);
    EXPECT_TRUE(ed.overwriteOn());
    EXPECT_TRUE(editorprobe::blockCaret(ed));
    key(Qt::Key_Insert);
    EXPECT_FALSE(ed.overwriteOn());
    EXPECT_GT(status.count(), 0);
}

// Overwriting under a block caret: the control's own overtype caret is a thin
// bar whatever its caret style, so the editor overwrites by itself.
TEST_F(EditorTest, OverwriteReplacesWhatIsTypedUnderABlockCaret)
{
    // The caret as drawn, over blanks: pixels of the caret's colour.
    load("    \n");
    // A blinking caret could be in its hidden phase when the picture is taken, and the count of
    // its pixels would be 0. The line of blanks draws nothing in the text colour, and the focus is
    // needed for a caret to be drawn.
    editorprobe::stopCaretBlinking(ed);
    ed.setFocus();
    const auto caretPixels = [this] {
        settle();
        const QImage image = ed.viewport()->grab().toImage();
        const QRgb caret = ed.palette().color(QPalette::Text).rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == caret ? 1 : 0;
        return count;
    };
    const int bar = caretPixels();
    key(Qt::Key_Insert);
    ASSERT_TRUE(ed.overwriteOn());
    const int block = caretPixels();
    ASSERT_GT(bar, 0);
    EXPECT_GT(block, 3 * bar) << "a block covers the character cell; the line caret is one pixel wide";

    load("abcd\nef\n");
    // X, Y and Z replace b, c and d. W then stands before the line break and is added, so the line
    // grows from four characters to five.
    ed.setCaretPos({1, 2});
    // One character per key, never the line break: at the line's end typing appends.
    QTest::keyClicks(&ed, "XYZW");
    EXPECT_EQ(ed.text(), "aXYZW\nef\n");
    EXPECT_EQ(ed.caretPos(), (TextPos{1, 6}));
    EXPECT_FALSE(ed.hasHighlight());
    // One undo takes back one typed character together with what it replaced: first W goes, then Z
    // goes and "d" returns.
    ed.undoEdit();
    EXPECT_EQ(ed.text(), "aXYZ\nef\n");
    ed.undoEdit();
    EXPECT_EQ(ed.text(), "aXYd\nef\n");
    // Text from an input method replaces as many characters as it brings.
    ed.setCaretPos({2, 1});
    QInputMethodEvent composed;
    // Two characters in four bytes: they replace "ef", counted in characters, and leave the line
    // break alone.
    composed.setCommitString(QString::fromUtf8("\xC3\xA9\xC3\xBC"));
    QApplication::sendEvent(&ed, &composed);
    EXPECT_EQ(ed.text(), QString::fromUtf8("aXYd\n\xC3\xA9\xC3\xBC\n"));
    // A highlight is replaced as in insert mode, nothing beyond it.
    ed.setHighlight({1, 1}, {1, 3});
    // "aX" is highlighted and "q" takes its place. The "Y" behind it stays, although overwriting
    // is on.
    QTest::keyClicks(&ed, "q");
    EXPECT_EQ(ed.text(), QString::fromUtf8("qYd\n\xC3\xA9\xC3\xBC\n"));
    // Insert mode again: typing inserts.
    key(Qt::Key_Insert);
    EXPECT_FALSE(editorprobe::blockCaret(ed));
    QTest::keyClicks(&ed, "r");
    EXPECT_EQ(ed.text(), QString::fromUtf8("qrYd\n\xC3\xA9\xC3\xBC\n"));
}

TEST_F(EditorTest, LoadFailureLeavesTheText)
{
    load("kept\n");
    const QString fifo = dir + QStringLiteral("/fifo");
    // Opening a pipe to read waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case { QString name; LoadStatus status; };
    const Case cases[] = {
        {dir, LoadStatus::NotAFile},
        {fifo, LoadStatus::NotAFile},   // without a writer: must not hang
        {dir + QStringLiteral("/missing.txt"), LoadStatus::IoError},
    };
    for (const Case& c : cases) {
        const LoadResult result = ed.loadFile(c.name);
        EXPECT_EQ(result.status, c.status) << c.name.toStdString();
        EXPECT_FALSE(result.reason.isEmpty());
        EXPECT_EQ(held(), QByteArray("kept\n"));
        // A failed load keeps the name of the last good one along with its text.
        EXPECT_EQ(ed.fileName(), dir + QStringLiteral("/f.txt"));
    }
}

TEST_F(EditorTest, KeyTableDeletesLinesAndKeepsMarkersWithTheText)
{
    load("one\ntwo\nthree\n");
    ed.setCaretPos({2, 2});
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(held(), QByteArray("one\nthree\n"));

    ed.setCaretPos({2, 3});
    // Sets marker 3 inside "three", in paragraph 2. The two Returns typed above it push that
    // paragraph down to 4, and the marker's column stays 3.
    key(Qt::Key_3, Qt::ShiftModifier | Qt::ControlModifier);
    ed.setCaretPos({1, 1});
    key(Qt::Key_X);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(ed.caretPos(), (TextPos{4, 3}));
    // Setting it again moves it.
    ed.setCaretPos({1, 1});
    // With Shift held, the 3 key may arrive as the number sign, depending on the keyboard layout.
    // It must reach the same marker.
    key(Qt::Key_NumberSign, Qt::ShiftModifier | Qt::ControlModifier);
    ed.setCaretPos({4, 1});
    key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(ed.caretPos(), (TextPos{1, 1}));
}

TEST_F(EditorTest, KeysOutsideTheTableDoNothing)
{
    load("alpha beta\ngamma\n");
    ed.setCaretPos({1, 3});
    struct Case { int key; Qt::KeyboardModifiers mods; };
    const Case cases[] = {
        {Qt::Key_L, Qt::ControlModifier}, {Qt::Key_D, Qt::ControlModifier},
        {Qt::Key_U, Qt::ControlModifier}, {Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Escape, Qt::NoModifier},
    };
    // Text, caret and highlight are each checked, since a key could change one of them and leave
    // the others alone.
    for (const auto& [k, mods] : cases) {
        key(k, mods);
        EXPECT_EQ(held(), QByteArray("alpha beta\ngamma\n")) << k;
        EXPECT_EQ(ed.caretPos(), (TextPos{1, 3})) << k;
        EXPECT_FALSE(ed.hasHighlight()) << k;
    }
}

TEST_F(EditorTest, EditorClaimsOnlyItsOwnKeys)
{
    struct Case { QKeySequence key; bool editor; };
    const Case cases[] = {
        {QKeySequence(QStringLiteral("Ctrl+Y")), true},
        {QKeySequence(QStringLiteral("Shift+Ctrl+3")), true},
        {QKeySequence(QStringLiteral("Ctrl+PgDown")), true},
        {QKeySequence(QStringLiteral("Alt+Backspace")), true},
        {QKeySequence(QStringLiteral("Ctrl+S")), false},
        {QKeySequence(QStringLiteral("Alt+1")), false},
        {QKeySequence(QStringLiteral("F6")), false},
        {QKeySequence(QStringLiteral("Ctrl+Alt+A")), false},
        {QKeySequence(QStringLiteral("Shift+Tab")), false},
        {QKeySequence(QStringLiteral("Ctrl+A")), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextEditor::isEditorKey(c.key), c.editor) << c.key.toString().toStdString();
        const QKeyCombination combo = c.key[0];
        // Qt sends this event before it looks for a shortcut. A widget that accepts it gets the
        // key itself, so accepting a key of the window's would take that command's shortcut away.
        QKeyEvent override(QEvent::ShortcutOverride, combo.key(), combo.keyboardModifiers());
        // An event starts out accepted. Without this, a key that the editor passes over would look
        // claimed.
        override.ignore();
        QApplication::sendEvent(&ed, &override);
        EXPECT_EQ(override.isAccepted(), c.editor) << c.key.toString().toStdString();
    }
}

TEST_F(EditorTest, TabInsertsATabOrBlanksToTheNextStop)
{
    load("ab\n");
    ed.setCaretPos({1, 2});
    ed.setRealTabs(true);
    key(Qt::Key_Tab);
    EXPECT_EQ(held(), QByteArray("a\tb\n"));
    // "a" fills column 1 and the tab columns 2 to 8, so the caret shows in column 9.
    EXPECT_EQ(ed.displayColumn(ed.caretPos()), 9);

    load("ab\n");
    ed.setRealTabs(false);
    ed.setTabSize(4);
    ed.setCaretPos({1, 2});
    key(Qt::Key_Tab, Qt::ControlModifier);
    // With stops every 4 columns the next one after column 2 is column 5, which takes three
    // blanks.
    EXPECT_EQ(held(), QByteArray("a   b\n"));
    // 40 is the largest size taken; a larger one is brought down to it instead of being refused.
    ed.setTabSize(99);
    EXPECT_EQ(ed.tabSize(), 40);
}

TEST_F(EditorTest, ReplaceHighlightIsOneUndoStep)
{
    load("hello world\n");
    ed.setHighlight({1, 7}, {1, 12});
    ed.replaceHighlight(QStringLiteral("there\nmy friend"));
    EXPECT_EQ(held(), QByteArray("hello there\nmy friend\n"));
    EXPECT_TRUE(ed.modified());
    ed.undoEdit();
    EXPECT_EQ(held(), QByteArray("hello world\n"));
    // Nothing is left to undo, so taking out "world" and putting in two lines made a single step.
    EXPECT_FALSE(ed.canUndo());
    ed.redoEdit();
    EXPECT_EQ(held(), QByteArray("hello there\nmy friend\n"));
    ed.setReadOnly(true);
    ed.selectAllText();
    ed.replaceHighlight(QStringLiteral("gone"));
    EXPECT_EQ(held(), QByteArray("hello there\nmy friend\n"));
}

TEST_F(EditorTest, FontMustBeFixedPitch)
{
    const QFont before = ed.editorFont();
    // A proportional face is turned down and the face in use stays. Rows and columns rest on one
    // width for each character.
    EXPECT_FALSE(ed.setEditorFont(QFont(QStringLiteral("Liberation Sans"), 12)));
    EXPECT_EQ(ed.editorFont(), before);
    const QFont mono(QStringLiteral("Liberation Mono"), 11);
    EXPECT_TRUE(ed.setEditorFont(mono));
    EXPECT_EQ(ed.editorFont().family(), mono.family());
}

// Whatever "monospace" resolves to on this machine, a new editor starts with
// a fixed-pitch face: "Courier New" 8 (fonts-liberation stands in for it).
TEST(EditorFont, ANewEditorNeverStartsWithAProportionalFace)
{
    const QFont fallback = TextEditor::fallbackFont();
    EXPECT_TRUE(QFontInfo(fallback).fixedPitch()) << fallback.family().toStdString();
    EXPECT_EQ(fallback.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(fallback.pointSize(), 8);
    TextEditor fresh;
    EXPECT_TRUE(QFontInfo(fresh.editorFont()).fixedPitch()) << fresh.editorFont().family().toStdString();
}

TEST_F(EditorTest, AppendParagraphBuildsTheSameText)
{
    ed.setTrimEnds(true);
    ed.newFile();
    // Breaks go between paragraphs. The empty first paragraph counts as one, so "b" gets a break
    // before it although the text still holds no bytes; the third adds just its break.
    for (const QString& p : {QString(), QStringLiteral("b  "), QStringLiteral("")})
        EXPECT_TRUE(ed.appendParagraph(p));
    EXPECT_EQ(held(), QByteArray("\nb\n"));
    ed.setByteLimit(5);
    // The text holds 3 bytes and the new paragraph has 14, past the limit of 5. It is refused
    // whole, with no break or first letters left behind.
    EXPECT_FALSE(ed.appendParagraph(QStringLiteral("long paragraph")));
    EXPECT_EQ(held(), QByteArray("\nb\n"));
}

TEST_F(EditorTest, AppendTextOfCopiesEveryBreakAsItIs)
{
    struct Case { QByteArray source; bool trim; QByteArray target; };
    const Case cases[] = {
        {"a \r\nb\rc\t\n\n", false, "a \r\nb\rc\t\n\n"},
        {"a \r\nb\rc\t\n\n", true, "a\r\nb\rc\n\n"},
        {QByteArray("\xFF\xFE" "a\0 \0\r\0\n\0", 10), true, QByteArray("\xFF\xFE" "a\0 \0\r\0\n\0", 10)},
    };
    for (const Case& c : cases) {
        // The source is loaded untrimmed, so blanks missing from the copy were cut by the target's
        // own setting. A lone CR comes through as it is.
        load(c.source);
        TextEditor target;
        target.setTrimEnds(c.trim);
        target.setLineBreaks(ed.lineBreaks());
        ASSERT_TRUE(target.appendTextOf(ed));
        EXPECT_EQ(target.textBytes().toByteArray(),
                  c.target) << c.source.toHex().constData();
    }
    TextEditor small;
    small.setByteLimit(3);
    // The source still holds the 10 bytes of the last case, more than the 3 allowed, and the
    // target stays empty.
    EXPECT_FALSE(small.appendTextOf(ed));
    EXPECT_TRUE(small.isEmpty());
}

TEST_F(EditorTest, WordAtCaret)
{
    load("foo food foo.bar\n");
    ed.setCaretPos({1, 6});
    EXPECT_EQ(ed.wordAtCaret(), QStringLiteral("food"));
    // Column 13 lies between the last "foo" and the dot. No word is given there, though the caret
    // touches one.
    ed.setCaretPos({1, 13});
    EXPECT_EQ(ed.wordAtCaret(), QString());
}

// Ctrl+wheel asks the window for whole steps (a fine wheel's turns add up,
// a turn back drops what was left) and neither scrolls nor zooms by itself.
TEST_F(EditorTest, CtrlWheelAsksForZoomStepsAndNeitherScrollsNorZoomsTheControl)
{
    QByteArray text;
    for (int i = 1; i <= 300; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    load(text);
    QSignalSpy zoom(&ed, &TextEditor::zoomRequested);
    const auto turn = [this](int delta, Qt::KeyboardModifiers mods) {
        const QPointF at(50, 50);
        // The turn is given as an angle, in which 120 is one notch of a common wheel.
        QWheelEvent wheel(at, ed.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(ed.viewport(), &wheel);
        settle();
    };
    ed.setTopLine(1);
    settle();
    // A plain turn must scroll. It proves that events sent this way arrive, without which the
    // later check that nothing moved would say little.
    turn(-120, Qt::NoModifier);
    const int plain = ed.topLine();
    ASSERT_GT(plain, 1);
    ASSERT_EQ(zoom.count(), 0);

    // One turn may carry several steps: 240 makes a single signal of 2. In {60, -120} the 60 is
    // dropped as the direction changes; kept, it would leave -60 and no step.
    const struct {
        std::vector<int> deltas;
        std::vector<int> steps;
    } cases[] = {
        {{120}, {1}},
        {{-120}, {-1}},
        {{240}, {2}},
        {{40, 40, 40}, {1}},
        {{60, -120}, {-1}},
        {{-60, 30, 30, 120}, {1}},
    };
    for (const auto& c : cases) {
        zoom.clear();
        for (const int delta : c.deltas)
            turn(delta, Qt::ControlModifier);
        std::vector<int> steps;
        for (const QList<QVariant>& signal : zoom)
            steps.push_back(signal.at(0).toInt());
        EXPECT_EQ(steps, c.steps) << c.deltas.front() << " first";
    }
    EXPECT_EQ(ed.topLine(), plain);
    EXPECT_EQ(editorprobe::zoom(ed), 0);
}

TEST_F(EditorTest, RightClickAsksForTheWindowsMenuInsteadOfTheControls)
{
    load("text\n");
    QSignalSpy asked(&ed, &QWidget::customContextMenuRequested);
    const QPoint at(40, 10);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, ed.viewport()->mapToGlobal(at));
    QApplication::sendEvent(ed.viewport(), &menu);
    settle();
    QWidget* ownMenu = QApplication::activePopupWidget();
    EXPECT_EQ(ownMenu, nullptr);
    // A menu left open would take the input meant for later tests.
    if (ownMenu)
        ownMenu->close();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toPoint(), at);
}

TEST_F(EditorTest, AnUndoGroupIsTakenBackByOneUndo)
{
    load("one\ntwo\n");
    {
        TextEditor::UndoGroup group(ed);
        ed.setHighlight({1, 1}, {1, 4});
        ed.replaceHighlight(QStringLiteral("ONE"));   // a group of its own inside
        {
            // The end of an inner group must not close the outer one, or the paragraph appended
            // after it would be a second undo step.
            TextEditor::UndoGroup inner(ed);
            ed.setCaretPos({2, 4});
            key(Qt::Key_X);
            key(Qt::Key_Return);
        }
        // The two Returns leave an empty last paragraph, which counts as one, so "three" comes
        // after a further break: hence the three in a row below.
        ASSERT_TRUE(ed.appendParagraph(QStringLiteral("three")));
    }
    EXPECT_EQ(held(), QByteArray("ONE\ntwox\n\n\nthree"));
    ed.undoEdit();
    EXPECT_EQ(held(), QByteArray("one\ntwo\n"));
    EXPECT_FALSE(ed.canUndo());
    // One undo brings back the loaded state, so the text counts as unmodified again.
    EXPECT_FALSE(ed.modified());
}

TEST_F(EditorTest, PaintingSuspendedNestsAndRestoresWhatWasBefore)
{
    ASSERT_TRUE(ed.painting());
    {
        const TextEditor::PaintingSuspended outer(ed);
        EXPECT_FALSE(ed.painting());
        {
            const TextEditor::PaintingSuspended inner(ed);
            EXPECT_FALSE(ed.painting());
        }
        // The inner guard puts back what it found, which is painting off. Switching it on here
        // would let the editor paint while the outer guard still holds.
        EXPECT_FALSE(ed.painting());
    }
    EXPECT_TRUE(ed.painting());
    ed.setPainting(false);
    {
        const TextEditor::PaintingSuspended guard(ed);
    }
    EXPECT_FALSE(ed.painting());
    ed.setPainting(true);
}

TEST_F(EditorTest, ClearUndoHistoryKeepsTheText)
{
    load("a\n");
    key(Qt::Key_B);
    ASSERT_TRUE(ed.canUndo());
    ed.clearUndoHistory();
    EXPECT_FALSE(ed.canUndo());
    EXPECT_EQ(held(), QByteArray("ba\n"));
    // Dropping the undo steps is not a save: the typed "b" is still unsaved.
    EXPECT_TRUE(ed.modified());
}

// The loaded text comes in as a document of its own; what the control keeps
// per document must come along.
TEST_F(EditorTest, ALoadKeepsTabsReadOnlyAndTheCodePage)
{
    ed.setTabSize(4);
    ed.setRealTabs(false);
    ed.setReadOnly(true);
    load("\xC3\xA9\tx\n");
    EXPECT_EQ(ed.tabSize(), 4);
    EXPECT_FALSE(ed.realTabs());
    EXPECT_TRUE(ed.isReadOnly());
    // The four bytes are three characters when the new document is read as UTF-8; read byte by
    // byte they would be 4.
    EXPECT_EQ(ed.paragraphLength(1), 3);
    EXPECT_EQ(ed.displayColumn({1, 3}), 5);
    ed.setReadOnly(false);
    ed.setCaretPos({1, 2});
    key(Qt::Key_Z);
    EXPECT_EQ(held(), QByteArray("\xC3\xA9z\tx\n"));
    EXPECT_TRUE(ed.modified());
    ed.undoEdit();
    EXPECT_FALSE(ed.modified());
    EXPECT_FALSE(ed.canUndo());
}

TEST_F(EditorTest, ALoadStartsAtTheTopLeftWithNoMarkers)
{
    QByteArray text;
    for (int i = 1; i <= 300; ++i)
        text += QByteArray(200, 'a' + char(i % 26)) + '\n';
    load(text);
    ed.setCaretPos({250, 150});
    key(Qt::Key_3, Qt::ShiftModifier | Qt::ControlModifier);
    settle();
    ASSERT_GT(ed.topLine(), 1);
    load(text);
    settle();
    EXPECT_EQ(ed.topLine(), 1);
    EXPECT_EQ(editorprobe::horizontalOffset(ed), 0);
    EXPECT_EQ(ed.caretPos(), (TextPos{1, 1}));
    key(Qt::Key_3, Qt::ControlModifier);   // the marker went with the old text
    EXPECT_EQ(ed.caretPos(), (TextPos{1, 1}));
}

TEST_F(EditorTest, ASecondLoadWhileOneRunsIsRefusedAndTextsNeverMix)
{
    load("old\n");
    const QString first = file("first\n", QStringLiteral("first.txt"));
    const QString second = file("second\n", QStringLiteral("second.txt"));
    // From here until finishLoad() or cancelLoad() the editor is busy: the old text stays in
    // place, and either way of starting another load is refused.
    ASSERT_TRUE(ed.startLoad(first).ok());
    EXPECT_TRUE(ed.isLoading());
    EXPECT_EQ(held(), QByteArray("old\n"));   // shown until the load finishes
    EXPECT_EQ(ed.loadFile(second).status, LoadStatus::Busy);
    EXPECT_EQ(ed.startLoad(second).status, LoadStatus::Busy);
    ASSERT_TRUE(ed.finishLoad().ok());
    EXPECT_FALSE(ed.isLoading());
    EXPECT_EQ(held(), QByteArray("first\n"));
    EXPECT_EQ(ed.fileName(), first);

    // From inside the progress report, as an event run there would.
    LoadStatus inner = LoadStatus::Ok;
    // The value starts as Ok, so the check for Busy also fails if no progress is ever reported.
    ASSERT_TRUE(ed.loadFile(second, [&](qint64, qint64) { inner = ed.loadFile(first).status; }).ok());
    EXPECT_EQ(inner, LoadStatus::Busy);
    EXPECT_EQ(held(), QByteArray("second\n"));

    ASSERT_TRUE(ed.startLoad(first).ok());
    ed.cancelLoad();
    EXPECT_FALSE(ed.isLoading());
    // Finishing after a cancel tells of the cancel and changes nothing.
    EXPECT_EQ(ed.finishLoad().status, LoadStatus::Cancelled);
    EXPECT_EQ(held(), QByteArray("second\n"));
}

TEST_F(EditorTest, FilesTooLargeForTheControlOrTheMemoryAreRefusedBeforeReading)
{
    load("kept\n");
    const QString huge = dir + QStringLiteral("/huge.txt");
    for (const qint64 size : {qint64(2) << 30, (qint64(22) << 30) / 10}) {   // 2 GB and 2.2 GB, sparse
        QFile sparse(huge);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sets the length without writing any data, so the test needs neither gigabytes of disk
        // nor the time to fill them.
        ASSERT_TRUE(sparse.resize(size));
        sparse.close();
        const LoadResult result = ed.loadFile(huge);
        EXPECT_EQ(result.status, LoadStatus::TooLarge);
        EXPECT_TRUE(result.reason.contains(QStringLiteral("2047 MB"))) << result.reason.toStdString();
        EXPECT_EQ(held(), QByteArray("kept\n"));
    }
    QFile::remove(huge);

    struct Case { qint64 bytes, memory; const char* reason; };
    const qint64 mb = 1 << 20;
    // A memory of -1 leaves just the fixed limit to decide. Otherwise a file needs 1.3 times its
    // size: 1300 / 1.3 = 1000 MB just fits, and 1000 / 1.3 rounds down to 769 MB. An empty file
    // opens even with no memory free.
    const Case cases[] = {
        {TextEditor::maxFileBytes(), -1, nullptr},
        {TextEditor::maxFileBytes() + 1, -1, "The file is 2.0 GB; Tabquill opens files up to 2047 MB."},
        {1000 * mb, 1300 * mb, nullptr},
        {1000 * mb, 1000 * mb, "The file is 1000 MB; with the memory free now, Tabquill opens files up to 769 MB."},
        {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> refusal = TextEditor::sizeRefusal(c.bytes, c.memory);
        EXPECT_EQ(refusal, c.reason ? std::optional<QString>(QString::fromLatin1(c.reason)) : std::nullopt)
            << c.bytes << " " << c.memory;
    }
}

TEST_F(EditorTest, ALineTooLongToLayOutIsRefusedWithItsNumber)
{
    load("kept\n");
    const TextEditor::LoadChunkSize size(64 * 1024);   // the line spans pieces
    const QByteArray longest(TextEditor::maxLineBytes(), 'x');
    struct Case { QByteArray text; int line; };
    // A line number of 0 stands for a text that loads. A line may be exactly as long as the limit,
    // its break not counted, and one byte more refuses the file.
    const Case cases[] = {
        {"a\r\nb\n" + longest + "\r\nz\n", 0},
        {"a\nb\rc\r\n" + longest + "x\n", 4},   // a lone CR ends a line too
        {longest + "\r" + longest + "\n" + longest, 0},
        {longest + "\r" + longest + "xx", 2},
    };
    for (const Case& c : cases) {
        const LoadResult result = ed.loadFile(file(c.text, QStringLiteral("long.txt")));
        if (c.line == 0) {
            EXPECT_TRUE(result.ok()) << result.reason.toStdString();
            EXPECT_EQ(ed.textSize(), slowSize());
        } else {
            EXPECT_EQ(result.status, LoadStatus::LineTooLong);
            EXPECT_TRUE(result.reason.startsWith(QStringLiteral("Line %1 ").arg(c.line))) << result.reason.toStdString();
            EXPECT_TRUE(result.reason.contains(QString::number(TextEditor::maxLineBytes())));
        }
    }
}

// Bytes a growing file appends keep to the load's line limit, counted with
// the last line they continue; refused, they leave the text as it was.
TEST_F(EditorTest, AppendedBytesThatMakeALineTooLongAreRefused)
{
    const int limit = TextEditor::maxLineBytes();
    struct Case { QByteArray held, added; bool taken; };
    // "bcd" already takes 3 bytes of its line: limit - 3 more fill it and limit - 2 are one too
    // many. A CR in front ends that line, so a full one may follow. In the last case the good
    // first line is refused together with the long one.
    const Case cases[] = {
        {"a\nbcd", QByteArray(limit - 3, 'x') + "\n", true},
        {"a\nbcd", QByteArray(limit - 2, 'x'), false},
        {"a\nbcd", "\r" + QByteArray(limit, 'x') + "\n", true},
        {"a\n", QByteArray(limit, 'x') + "\n" + QByteArray(limit + 1, 'y'), false},
    };
    for (const Case& c : cases) {
        load(c.held);
        EXPECT_EQ(ed.appendLoadedBytes(c.added), c.taken) << c.added.size();
        EXPECT_EQ(held(), c.taken ? c.held + c.added : c.held);
    }
}

}  // namespace
