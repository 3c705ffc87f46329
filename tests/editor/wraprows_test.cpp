// SPDX-License-Identifier: GPL-3.0-or-later
// The wrap rule on its own: rows per line for a face whose characters are all
// 8 pixels wide, in a text area 80 pixels wide (ten characters fit, the tenth
// reaching the edge starts the next row).
#include "editor/wraprows.h"

#include <QFont>
#include <algorithm>
#include <memory>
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

// A control character or a byte that starts no UTF-8 sequence is a box of its
// name or value: 27 pixels for three letters.
TEST(WrapRows, ControlCharactersAndStrayBytesAreBoxes)
{
    const struct {
        const char* line;
        int rows;
    } cases[] = {
        {"\x07\x07", 1},                 // 54 px
        {"\x07\x07\x07", 2},             // 81 px
        {"\xff\xfe", 1},
        {"\xc3(\xff", 1},                // a lead byte without its trail: a box, then "("
        {"\xc2\x85\xc2\x85\xc2\x85", 2},  // NEL, a C1 control, three times
        {"\x1b\x1b\x1b\x1b", 2},          // ESC
        {"\x08\x08\x08\x08\x08", 2},      // BS: 19 px each
        {"\x08\x08\x08\x08", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapRows(c.line, strlen(c.line), metrics()), c.rows) << QByteArray(c.line).toHex().constData();
}

// Characters beyond ASCII take the width the face gives them, measured when
// first met; marks and characters beyond the BMP are left to the control.
TEST(WrapRows, MeasuresCharactersBeyondAsciiAsTheyAreMet)
{
    EXPECT_EQ(wrapRows("caf\xc3\xa9", 5, metrics()), 0);   // no widths at all
    const auto widths = std::make_shared<editordetail::CharWidths>(QFont(QStringLiteral("Liberation Mono"), 10));
    WrapMetrics m = metrics();
    m.widths = widths.get();
    const char line[] = "\xd0\xbc\xd0\xb8\xd1\x80 caf\xc3\xa9 caf\xc3\xa9";   // "мир café café"
    std::vector<char32_t> unmeasured;
    EXPECT_EQ(wrapRows(line, strlen(line), m, &unmeasured), 0);
    std::sort(unmeasured.begin(), unmeasured.end());
    EXPECT_EQ(unmeasured, (std::vector<char32_t>{0xE9, 0xE9, 0x438, 0x43C, 0x440}));
    widths->measure(unmeasured);
    // Liberation Mono draws these at its usual width: 8 pixels here, as the metrics say.
    m.advance = m.space = float(widths->width(0xE9));
    m.width = int(10 * m.advance);
    EXPECT_EQ(wrapRows(line, strlen(line), m), 2);
    EXPECT_EQ(wrapRows("e\xcc\x81", 3, m, &unmeasured), 0);                 // a combining mark
    widths->measure({0x301});
    EXPECT_EQ(wrapRows("e\xcc\x81", 3, m), 0);
    EXPECT_EQ(wrapRows("\xf0\x9f\x98\x80", 4, m), 0);                        // beyond the BMP
    EXPECT_EQ(wrapRows("\xd7\xa9\xd7\x9c", 4, m, &unmeasured), 0);          // right to left
    widths->measure({0x5E9, 0x5DC});
    EXPECT_EQ(wrapRows("\xd7\xa9\xd7\x9c", 4, m), 0);
}

}  // namespace
