// The wrap rule on its own: rows per line for a face whose characters are all
// 8 pixels wide, in a text area 80 pixels wide (ten characters fit, the tenth
// reaching the edge starts the next row).
#include "editor/wraprows.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

using editordetail::WrapMetrics;
using editordetail::wrapRows;

WrapMetrics metrics(int width = 80, bool italic = false)
{
    WrapMetrics m;
    m.width = width;
    m.advance = 8;
    m.space = 8;
    m.tab = 32;   // tab stops every four characters
    m.italic = italic;
    return m;
}

TEST(WrapRows, FollowTheBreakRule)
{
    const struct {
        const char* line;
        int width;
        int rows;
    } cases[] = {
        {"", 80, 1},
        {"123456789", 80, 1},                  // 72 px: fits
        {"1234567890", 80, 2},                 // the tenth reaches the edge
        {"aaaa bbbb cccc", 80, 2},             // the blank after "bbbb" reaches the edge: "bbbb" goes down
        {"aaaa bbbb cccc dddd eeee", 80, 4},
        {"abcdefghijklmnopqrstuvwxyz", 80, 3}, // one word: nine characters a row
        {"a    b", 40, 2},                     // blanks stay at the row's end
        {"     ", 40, 1 + 1},
        {"x", 10, 1},                          // never narrower than 20 px
        {"xxx", 10, 2},
        {"\tabcdef", 80, 2},                   // the tab runs to 32 px
        {"ab\tcd\tef\tgh", 80, 2},
        {"\t\t\t", 80, 2},                     // 96 px of tabs
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapRows(c.line, strlen(c.line), metrics(c.width)), c.rows) << '"' << c.line << "\" at " << c.width;
}

TEST(WrapRows, AnItalicLineEndsTwoPixelsWider)
{
    EXPECT_EQ(wrapRows("123456789", 9, metrics(73)), 1);
    EXPECT_EQ(wrapRows("123456789", 9, metrics(73, true)), 2);
    EXPECT_EQ(wrapRows("12345678 ", 9, metrics(73, true)), 1);   // not after a blank
}

TEST(WrapRows, LeavesToTheControlWhatItCannotCountExactly)
{
    EXPECT_EQ(wrapRows("bell \x07", 6, metrics()), 0);
    EXPECT_EQ(wrapRows("stray \xff", 7, metrics()), 0);
    EXPECT_EQ(wrapRows("caf\xc3\xa9", 5, metrics()), 0);   // no table of widths given
    const QFont face(QStringLiteral("Liberation Mono"), 10);
    const editordetail::UniformWidths widths(face);
    WrapMetrics m = metrics();
    m.uniform = &widths;
    EXPECT_EQ(wrapRows("caf\xc3\xa9 caf\xc3\xa9 caf\xc3\xa9", 17, m), 2);
    EXPECT_EQ(wrapRows("\xe6\xbc\xa2\xe5\xad\x97", 6, m), 0);   // drawn from another face
    EXPECT_EQ(wrapRows("e\xcc\x81", 3, m), 0);                    // a combining mark
}

}  // namespace
