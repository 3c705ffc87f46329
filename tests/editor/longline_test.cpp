// SPDX-License-Identifier: GPL-3.0-or-later
// A line of the file that word wrap turns into thousands of screen lines:
// the screen line of the caret, the text of each screen line and Go To a
// line's start are right, and each asks the control a few questions, none of
// the kind that walks the line from its start (the point of a position, a
// column), instead of some for every row.
#include "editor/texteditor.h"
#include "editor/editorprobe.h"
#include "support/testenv.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

using editorprobe::MessageCount;

// The columns a text takes from `column` on, tabs to the next stop.
QString expanded(const QString& text, int column, int tabSize)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            const int blanks = tabSize - (column + int(out.size())) % tabSize;
            out += QString(blanks, QLatin1Char(' '));
        } else {
            out += c;
        }
    }
    return out;
}

class LongLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testenv::freshDir(QStringLiteral("longline"));
        ASSERT_TRUE(ed.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 10)));
        ed.setTabSize(tabSize);
        ed.resize(600, 400);
        ed.show();
        // Words, tabs at every column and characters of two bytes, so that a
        // row's start lands on every kind of column.
        QByteArray para;
        for (int n = 0; para.size() < 200000; ++n)
            para += "w" + QByteArray::number(n % 997) + (n % 3 == 0 ? "\tx" : " caf\xc3\xa9") + (n % 5 == 0 ? "\t" : " ");
        longPara = QString::fromUtf8(para.trimmed());
        ed.setTrimEnds(false);
        const LoadResult result = ed.loadFile(testenv::writeFile(dir + QStringLiteral("/f.txt"), "short\n" + para.trimmed() + "\nend"));
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
        ed.setWordWrap(true);
        settle();
        ASSERT_FALSE(ed.backgroundWrapping());
        rows = ed.lineOfParagraph(3) - 2;
        ASSERT_GT(rows, 2000);
    }

    // Until the control has wrapped everything.
    void settle()
    {
        for (int i = 0; i < 100000 && ed.backgroundWrapping(); ++i)
            QApplication::processEvents();
    }

    long pointY(long position) const { return editorprobe::pointY(ed, position); }

    static constexpr int tabSize = 8;
    QString dir;
    TextEditor ed;
    QString longPara;
    int rows = 0;
};

TEST_F(LongLineTest, ScreenLinesAreTheRowsTheControlShows)
{
    const long lineStart = editorprobe::paragraphStart(ed, 2);
    const long height = editorprobe::rowHeight(ed);
    EXPECT_EQ(rows, editorprobe::controlRows(ed, 2));
    QString joined;
    long rowStart = lineStart;
    const MessageCount count;
    for (int row = 0; row < rows; ++row) {
        const QString text = ed.lineText(2 + row);
        ASSERT_FALSE(text.isEmpty()) << row;
        joined += text;
        if (row % 97 == 1 || row == rows - 1) {
            // The control's own word: the row starts where its y steps down.
            EXPECT_EQ(pointY(rowStart) - pointY(lineStart), row * height) << row;
            EXPECT_EQ(pointY(rowStart - 1) - pointY(lineStart), (row - 1) * height) << row;
        }
        rowStart += text.toUtf8().size();
    }
    EXPECT_EQ(joined, longPara);
    EXPECT_EQ(ed.lineText(1), QStringLiteral("short"));
    EXPECT_EQ(ed.lineText(rows + 2), QStringLiteral("end"));
    EXPECT_EQ(count.walking(), 0) << "the control was asked to walk the line for each row";
}

TEST_F(LongLineTest, TheCaretsScreenLineIsFoundInAFewQuestions)
{
    // Each row's start, as the control has it (checked above).
    std::vector<long> starts{long(editorprobe::paragraphStart(ed, 2))};
    for (int row = 0; row < rows; ++row)
        starts.push_back(starts.back() + ed.lineText(2 + row).toUtf8().size());
    const struct {
        const char* what;
        long position;
        int line;
    } cases[] = {
        {"the long line's start", starts[0], 2},
        {"a row's first character", starts[1234], 2 + 1234},
        {"a row's last character", starts[1235] - 1, 2 + 1234},
        {"the middle of a row", (starts[700] + starts[701]) / 2, 2 + 700},
        {"the last row's start", starts[rows - 1], 1 + rows},
        {"the long line's end", starts[rows], 1 + rows},
        {"the line before", 2, 1},
        {"the line after", starts[rows] + 2, 2 + rows},
    };
    for (const auto& c : cases) {
        ed.highlightBytes(c.position, c.position);
        const MessageCount count;
        EXPECT_EQ(ed.caretLine(), c.line) << c.what;
        EXPECT_LE(count.all(), 20) << c.what;
    }
}

TEST_F(LongLineTest, GoToALinesStartExpandsTabsFromWhereTheRowStarts)
{
    // Rows that hold a tab after their first word: how wide it is depends on
    // the column the row starts at within its line.
    int column = 0, tried = 0;
    const MessageCount count;
    for (int row = 0; row < rows && tried < 12; ++row) {
        const QString text = ed.lineText(2 + row);
        const int start = column;
        column += int(expanded(text, column, tabSize).size());
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (row % 150 != 7 || tab <= 0 || text.front().isSpace() || start % tabSize == 0)
            continue;
        QString phrase = expanded(text.left(tab + 2), start, tabSize);
        for (QChar& c : phrase)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);   // as Go To asks
        EXPECT_EQ(ed.findLineStartingWith(2 + row, phrase), 2 + row) << row << ": \"" << phrase.toStdString() << '"';
        ++tried;
    }
    EXPECT_EQ(tried, 12);
    EXPECT_EQ(ed.findLineStartingWith(1, QStringLiteral("ZEBRA")), 0);
    EXPECT_LE(count.walking(), 40) << "the control was asked to walk the line for each row";
}

// The control checks a laid-out line against the text before it uses it
// again: a change that keeps the line's length is found wherever it falls,
// also at the edges of the blocks it compares. A tab for a letter moves every
// later row's start.
TEST_F(LongLineTest, AChangeThatKeepsTheLengthIsLaidOutWhereverItFalls)
{
    const long lineStart = long(editorprobe::paragraphStart(ed, 2));
    const long length = long(editorprobe::paragraphEnd(ed, 2)) - lineStart;
    const auto rowsOf = [](const TextEditor& editor) {
        QStringList texts;
        for (int line = 1; line <= editor.lineCount(); ++line)
            texts << editor.lineText(line);
        return texts;
    };
    for (const long offset : {0L, 4095L, 4096L, 8191L, 123457L, length - 1}) {
        long at = lineStart + offset;
        while (editorprobe::byteAt(ed, at) & 0x80 || editorprobe::byteAt(ed, at) == '\t')
            --at;   // a byte that is a character of its own
        (void)ed.caretLine();   // laid out as it is
        ed.highlightBytes(at, at + 1);
        ed.replaceHighlightBytes("\t");
        settle();

        const QStringList rows = rowsOf(ed);
        // Laid out from nothing: a tab size and back drops every layout.
        ed.setTabSize(tabSize + 1);
        ed.setTabSize(tabSize);
        settle();
        EXPECT_TRUE(rows == rowsOf(ed)) << "a tab at " << at - lineStart;
    }
}

// Each layout of the line measures its accented words through the text
// layout, so the count of those measures shows when it is laid out anew.
TEST_F(LongLineTest, SettingsGivenAsTheyAreDoNotLayTheLineOutAgain)
{
    ed.setCaretPos({2, 5000});
    const auto layOut = [&] { return ed.caretLine(); };
    const int line = layOut();
    const quint64 before = TextEditor::textLayoutMeasures();
    ASSERT_TRUE(ed.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 10)));
    ed.setTabSize(tabSize);
    ed.setWordWrap(true);
    ed.setWrapToWindow(true);
    EXPECT_EQ(layOut(), line);
    EXPECT_EQ(TextEditor::textLayoutMeasures(), before) << "the line was laid out again";

    ed.setTabSize(tabSize + 1);
    EXPECT_GT(layOut(), 0);
    EXPECT_GT(TextEditor::textLayoutMeasures(), before) << "a new tab size lays it out again";
    const quint64 tabbed = TextEditor::textLayoutMeasures();
    ASSERT_TRUE(ed.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 11)));
    EXPECT_GT(layOut(), 0);
    EXPECT_GT(TextEditor::textLayoutMeasures(), tabbed) << "a new face lays it out again";
}

}  // namespace
