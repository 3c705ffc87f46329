// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/lineblock.h"
#include "textcmds/textbytes.h"
#include "notation.h"

#include <gtest/gtest.h>

TEST(LineBlock, WidensTheSelectionToWholeLines)
{
    const struct {
        TextPos start, end;
        int lines, endLength;
        TextPos blockStart, blockEnd;
    } cases[] = {
        // Ends inside line 6: the block takes line 6 with its break.
        {{3, 5}, {6, 2}, 10, 9, {3, 1}, {7, 1}},
        // Ends at column 1 of line 6: line 6 is not part of it.
        {{3, 5}, {6, 1}, 10, 9, {3, 1}, {6, 1}},
        // Ends in the last line: up to its end, no final break.
        {{9, 1}, {10, 3}, 10, 7, {9, 1}, {10, 8}},
        {{10, 2}, {10, 4}, 10, 7, {10, 1}, {10, 8}},
        // The whole file, selected to the end of its last line.
        {{1, 1}, {10, 8}, 10, 7, {1, 1}, {10, 8}},
        // An empty last line reached at column 1 stays as it is.
        {{1, 1}, {11, 1}, 11, 0, {1, 1}, {11, 1}},
    };
    for (const auto& c : cases) {
        const LineBlock block = captureLineBlock(c.start, c.end, c.lines, c.endLength);
        EXPECT_EQ(block.start, c.blockStart) << c.start.line << "," << c.start.column;
        EXPECT_EQ(block.end, c.blockEnd) << c.end.line << "," << c.end.column;
        EXPECT_FALSE(block.isEmpty());
    }
}

TEST(LineBlock, MeasuresEveryBreakAsTwoAndEachCharacterAsOne)
{
    const struct {
        QByteArray text;
        qint64 length;
    } cases[] = {
        {"", 0},
        {"a", 1},
        {"a\n", 3},
        {"a\r\n", 3},
        {"a\r", 3},
        {"\n\n", 4},
        {"\r\n\r", 4},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 3},   // é € and an emoji
        {"\xFF", 1},                                    // a stray byte
        {"\xE2\x82", 2},                                // a cut sequence: two stray bytes
        {"\xED\xA0\x80", 3},                            // an encoded surrogate is not valid
        {QByteArray("a\0b", 3), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textbytes::measuredLength(c.text), c.length) << shown(c.text);
}

TEST(LineBlock, LimitIs32766CharactersWithBreaksCountingTwo)
{
    for (const char* lineBreak : {"\n", "\r\n"}) {
        const QByteArray fits = QByteArray(32764, 'x') + lineBreak;
        const QByteArray over = QByteArray(32765, 'x') + lineBreak;
        EXPECT_EQ(checkBlockLimit(textbytes::measuredLength(fits)), BlockCheck::Fits);
        EXPECT_EQ(checkBlockLimit(textbytes::measuredLength(over)), BlockCheck::TooLong);
    }
    // 16,383 empty lines with LF: 32,766.
    EXPECT_EQ(checkBlockLimit(textbytes::measuredLength(QByteArray(16383, '\n'))), BlockCheck::Fits);
    EXPECT_EQ(checkBlockLimit(textbytes::measuredLength(QByteArray(16383, '\n') + "x")),
              BlockCheck::TooLong);
}

TEST(LineBlock, RefusalAndFailureTexts)
{
    EXPECT_EQ(tooLongMessage(TextTool::Shift), "Unable to shift more than 32K characters at one time.");
    EXPECT_EQ(tooLongMessage(TextTool::Sort), "Unable to sort more than 32K characters at one time.");
    EXPECT_EQ(tooLongMessage(TextTool::Join), "Unable to join more than 32K characters at one time.");
    EXPECT_EQ(tooLongMessage(TextTool::CaseChange),
              "Unable to case change more than 32K characters at one time.");
    EXPECT_EQ(tooLongMessage(TextTool::SpikeCopy), "Unable to copy more than 32K to spike.");
    EXPECT_EQ(rewriteFailureMessage(RewriteStatus::LineTooLong),
              "Unable to sort lines longer than 255 characters (in 16-bit version only).");
    EXPECT_EQ(rewriteFailureMessage(RewriteStatus::TooManyLines), "Too many lines to sort.");
    EXPECT_TRUE(rewriteFailureMessage(RewriteStatus::Ok).isEmpty());
}

TEST(LineBlock, LineBreaksTakeTheFileConvention)
{
    const QByteArray mixed = "a\r\nb\nc\rd";
    EXPECT_EQ(textbytes::withLineBreaks(mixed, LineBreaks::LF), QByteArray("a\nb\nc\nd"));
    EXPECT_EQ(textbytes::withLineBreaks(mixed, LineBreaks::CRLF), QByteArray("a\r\nb\r\nc\r\nd"));
    EXPECT_EQ(textbytes::withLineBreaks("a\n\n", LineBreaks::CRLF), QByteArray("a\r\n\r\n"));
}
