// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/printlines.h"
#include "linesource.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

using namespace printing;

namespace {

// Printed lines as text; a page break shows as "<FF>".
QByteArrayList run(const QByteArrayList& paragraphs, const PrintLayout& layout,
                   std::optional<PrintSelection> selection = std::nullopt)
{
    PrintLines lines(linesOf(paragraphs), layout, selection);
    QByteArrayList out;
    PrintLine line;
    while (lines.next(line))
        out << (line.kind == LineKind::PageBreak ? QByteArray("<FF>") : line.text.toByteArray());
    return out;
}

TEST(PrintLineRules, ExpandTabsCountsCharactersNotBytes)
{
    EXPECT_EQ(ExpandTabs("a\tb", 4), "a   b");
    EXPECT_EQ(ExpandTabs("\t", 8), "        ");
    EXPECT_EQ(ExpandTabs("abcd\te", 4), "abcd    e");
    // Two-byte characters take one column; a stray byte counts one as well.
    EXPECT_EQ(ExpandTabs("\xc3\xa4\tx", 4), "\xc3\xa4   x");
    EXPECT_EQ(ExpandTabs("\xff\tx", 4), "\xff   x");
}

TEST(PrintLineRules, PrintedLineAddsMarginAndCutsTrailingBlanks)
{
    struct Case { QByteArray text; int margin; QByteArray printed; };
    const Case cases[] = {
        {"abc", 0, "abc"},
        {"abc   ", 4, "    abc"},
        {"abc \x01\t\r", 2, "  abc"},
        {"", 4, ""},            // an empty line stays empty, margin and all
        {"     ", 4, ""},       // so does a line of blanks: no blanks left at line ends
        {"  indented", 1, "   indented"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintedLine(c.text, c.margin), c.printed) << c.text.constData();
}

TEST(PrintLineRules, WrapBreaksAfterTheLastBlankThatFits)
{
    struct Case { QByteArray text; int column; std::vector<Piece> pieces; };
    const Case cases[] = {
        {"", 10, {{0, 0}}},
        {"short", 10, {{0, 5}}},
        {"exactlyten", 10, {{0, 10}}},
        {"one two three", 8, {{0, 8}, {8, 13}}},            // "one two " | "three"
        {"one two    three", 7, {{0, 7}, {11, 16}}},        // blanks at the break dropped
        {"abcdefghijkl", 5, {{0, 5}, {5, 10}, {10, 12}}},   // no blank: hard break
        {"ab cdefghijkl", 5, {{0, 3}, {3, 8}, {8, 13}}},
        {"\xc3\xa4\xc3\xa4\xc3\xa4", 2, {{0, 4}, {4, 6}}},  // columns are characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapPieces(c.text, c.column), c.pieces) << c.text.constData();
}

TEST(PrintLineRules, WrapColumnFollowsTheWrapSwitch)
{
    // word wrap, wrap to window, paper column, window columns, current column
    EXPECT_EQ(PrintWrapColumn(false, true, 96, 150, 79), 96);    // unwrapped: paper column
    EXPECT_EQ(PrintWrapColumn(false, false, 96, 150, 79), 96);   // paper wrap only
    EXPECT_EQ(PrintWrapColumn(true, false, 80, 150, 80), 80);    // paper wrap shown
    EXPECT_EQ(PrintWrapColumn(true, true, 96, 61, 61), 61);      // wrapped to the window
    EXPECT_EQ(PrintWrapColumn(false, true, 0, 150, 55), 55);     // paper column 0 keeps the old one
}

TEST(PrintLineRules, WholeTextBeforeAndAfter)
{
    PrintLayout layout;
    layout.leftMargin = 2;
    layout.tabSize = 4;
    layout.wrapColumn = 12;
    const QByteArrayList before = {
        "first\tline  ",
        "",
        "\f",
        "\fthe rest of a page-break line is dropped",
        "a long line that wraps twice here",
        "mid\fline",
        "   ",
    };
    const QByteArrayList after = {
        "  first   line",
        "",
        "<FF>",
        "<FF>",              // a page break prints nothing of its own piece...
        "  a page-break",    // ...but the pieces it wraps into go on
        "  line is",
        "  dropped",
        "  a long line",
        "  that wraps",
        "  twice here",
        "  mid\fline",       // a form feed inside a line goes out with it
        "",
    };
    EXPECT_EQ(run(before, layout), after);
}

TEST(PrintLineRules, SelectionBlanksTheStartAndCutsTheEnd)
{
    PrintLayout layout;
    layout.leftMargin = 1;
    layout.tabSize = 4;
    const QByteArrayList text = {"line one", "line two", "third line here", "fourth", "fifth line ends"};
    struct Case { const char* name; PrintSelection selection; QByteArrayList printed; };
    const Case cases[] = {
        {"middle of 3 to middle of 5", {{3, 7}, {5, 6}},
         {"       line here", " fourth", " fifth"}},
        {"one line", {{2, 3}, {2, 7}}, {"   ne t"}},
        {"ends at the start of a line", {{1, 1}, {3, 1}}, {" line one", " line two"}},
        {"starts at the end of a line", {{1, 9}, {2, 5}}, {" line"}},
        {"backwards", {{2, 5}, {1, 9}}, {" line"}},
    };
    for (const Case& c : cases) {
        QByteArrayList expected = c.printed;
        for (QByteArray& e : expected)
            e = PrintedLine(e.mid(1), 1);   // trailing blanks go as everywhere
        EXPECT_EQ(run(text, layout, c.selection), expected) << c.name;
    }
}

TEST(PrintLineRules, SelectionColumnsFollowTabsAndWrapping)
{
    PrintLayout layout;
    layout.tabSize = 4;
    layout.wrapColumn = 10;
    // The highlight starts at character 3 ("b"), which shows at column 6.
    const QByteArrayList text = {"a\tbcdef ghij klmno pq", "xy\tz"};
    EXPECT_EQ(run(text, layout, PrintSelection{{1, 3}, {2, 4}}),
              (QByteArrayList{"    bcdef", "ghij klmno", "pq", "xy"}));
    // Starting in the second wrapped piece leaves the first one out.
    EXPECT_EQ(run(text, layout, PrintSelection{{1, 11}, {1, 14}}), (QByteArrayList{"  ij"}));
    // A page break blanked by the highlight's start prints as a line.
    EXPECT_EQ(run({"\fabc"}, layout, PrintSelection{{1, 2}, {1, 4}}), (QByteArrayList{" ab"}));
}

TEST(PrintLineRules, EmptyDocumentAndCounts)
{
    PrintLines none(linesOf({}), PrintLayout{});
    PrintLine line;
    EXPECT_FALSE(none.next(line));
    PrintLines three(linesOf({"a", "b", "c"}), PrintLayout{});
    EXPECT_EQ(three.paragraphTotal(), 3);
    while (three.next(line)) {
    }
    EXPECT_EQ(three.paragraphsDone(), 3);
}

}
