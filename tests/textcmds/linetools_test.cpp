// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/joinlines.h"
#include "textcmds/lineshift.h"
#include "textcmds/sortlines.h"
#include "notation.h"

#include <gtest/gtest.h>

namespace {
ShiftSettings spaces(int amount) { return {false, amount, true, 8}; }
ShiftSettings tabs(bool realTabs, int tabSize = 8) { return {true, 1, realTabs, tabSize}; }
const QLocale english("en_US");
}

TEST(ShiftLines, EachLineByTheRulesOfItsUnit)
{
    using D = ShiftDirection;
    const struct {
        ShiftSettings settings;
        ShiftDirection direction;
        QByteArray before, after;
    } cases[] = {
        // Empty lines receive the unit; the remainder after a final break does not.
        {spaces(4), D::Right, t("a⏎⏎··b⏎"), t("····a⏎····⏎······b⏎")},
        // Only leading blanks go; an empty line stays empty and is never joined.
        {spaces(2), D::Left, t("···x⏎a·b⏎⏎"), t("·x⏎a·b⏎⏎")},
        // Lines shorter than the amount, a line of only blanks, a tab counting one.
        {spaces(4), D::Left, t("·x⏎··⏎→··y⏎·····z"), t("x⏎⏎y⏎·z")},
        {tabs(true), D::Right, t("a⏎b"), t("→a⏎→b")},
        // One blank of either kind.
        {tabs(true), D::Left, t("·→x⏎→→y⏎z⏎"), t("→x⏎→y⏎z⏎")},
        {tabs(false, 8), D::Right, t("a⏎"), t("········a⏎")},
        {tabs(false, 8), D::Left, t("→→·········x⏎→y"), t("···x⏎y")},
        {tabs(false, 3), D::Right, t("a"), t("···a")},
        // A last line without a break is shifted like the others.
        {spaces(1), D::Right, t("a⏎b"), t("·a⏎·b")},
        // Every line keeps its own break.
        {spaces(1), D::Right, "a\r\nb\rc\nd\r\n", "\x20" "a\r\n b\r c\n d\r\n"},
        {spaces(1), D::Left, " a\r\n b\r\n", "a\r\nb\r\n"},
        // Other bytes come back as they were.
        {spaces(1), D::Left, QByteArray(" \xFF\0z\n \xC3", 7), QByteArray("\xFF\0z\n\xC3", 5)},
        {spaces(2), D::Right, t("\f"), t("··\f")},
        {spaces(2), D::Left, t("\f·"), t("\f·")},
        // An amount read from the settings file is used unchecked, only kept sane.
        {spaces(0), D::Right, t("a⏎"), t("a⏎")},
        {spaces(-3), D::Left, t("·a⏎"), t("·a⏎")},
        {spaces(9), D::Right, t("a"), QByteArray(9, ' ') + "a"},
        {spaces(1000000000), D::Right, t("a"), QByteArray(maxShiftCount, ' ') + "a"},
    };
    for (const auto& c : cases) {
        const BlockRewrite r = shiftLines(c.before, c.direction, c.settings);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.text, c.after) << shown(c.before) << " -> " << shown(r.text);
        EXPECT_EQ(r.selection, SelectionAfter::HighlightBlock);
    }
}

TEST(ShiftLines, UnitFollowsUseTabsAndRealTabs)
{
    const struct {
        ShiftSettings settings;
        bool tab;
        int count;
    } cases[] = {
        {{false, 3, true, 8}, false, 3},
        {{false, 3, false, 8}, false, 3},   // Real Tabs does not matter without Use Tabs
        {{true, 3, true, 8}, true, 1},
        {{true, 3, false, 5}, false, 5},
    };
    for (const auto& c : cases) {
        const ShiftUnit unit = shiftUnit(c.settings);
        EXPECT_EQ(unit.tab, c.tab);
        EXPECT_EQ(unit.count, c.count);
    }
}

TEST(ShiftLines, ShiftingAgainShiftsOnceMore)
{
    const BlockRewrite once = shiftLines(t("a⏎b⏎"), ShiftDirection::Right, spaces(2));
    const BlockRewrite twice = shiftLines(once.text, ShiftDirection::Right, spaces(2));
    EXPECT_EQ(twice.text, t("····a⏎····b⏎"));
    const BlockRewrite back = shiftLines(twice.text, ShiftDirection::Left, spaces(4));
    EXPECT_EQ(back.text, t("a⏎b⏎"));
}

TEST(SortLines, AscendingIgnoringCaseWithEmptyLinesFirst)
{
    const struct {
        QByteArray before, after;
    } cases[] = {
        // Lines that compare equal keep their order.
        {t("pear⏎Apple⏎banana⏎apple⏎"), t("Apple⏎apple⏎banana⏎pear⏎")},
        {t("pear⏎apple⏎banana⏎Apple⏎"), t("apple⏎Apple⏎banana⏎pear⏎")},
        {t("b⏎⏎a⏎⏎"), t("⏎⏎a⏎b⏎")},
        // A block that ran to the end of the file gains a final break.
        {t("b⏎a"), t("a⏎b⏎")},
        {t("a⏎b⏎"), t("a⏎b⏎")},
        // Collation, not byte order: accents after their base letter, before the next one.
        {t("zoo⏎Ézra⏎élan⏎eagle⏎"), t("eagle⏎élan⏎Ézra⏎zoo⏎")},
        // A line of blanks is text, not an empty line.
        {t("b⏎·⏎⏎a⏎"), t("⏎·⏎a⏎b⏎")},
        // Stray bytes and NUL take part and come back unchanged.
        {QByteArray("b\xFF\na\0x\n", 7), QByteArray("a\0x\nb\xFF\n", 7)},
    };
    for (const auto& c : cases) {
        const BlockRewrite r = sortLines(c.before, english, LineBreaks::LF);
        ASSERT_TRUE(r.ok()) << shown(c.before);
        EXPECT_EQ(r.text, c.after) << shown(c.before) << " -> " << shown(r.text);
        EXPECT_EQ(r.selection, SelectionAfter::CaretAfterText);
    }
}

TEST(SortLines, WritesBreaksInTheFileConvention)
{
    EXPECT_EQ(sortLines("b\r\na\r\n", english, LineBreaks::CRLF).text, QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(sortLines("b\r\na", english, LineBreaks::CRLF).text, QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(sortLines("c\rb\na\r\n", english, LineBreaks::LF).text, QByteArray("a\nb\nc\n"));
}

TEST(SortLines, OrderComesFromTheLocaleGiven)
{
    // Swedish puts ä after z; English beside a.
    const QByteArray block = t("zeta⏎äpple⏎apple⏎");
    EXPECT_EQ(sortLines(block, english, LineBreaks::LF).text, t("apple⏎äpple⏎zeta⏎"));
    EXPECT_EQ(sortLines(block, QLocale("sv_SE"), LineBreaks::LF).text, t("apple⏎zeta⏎äpple⏎"));
}

TEST(SortLines, LongLinesAndLargeBlocksAreRefused)
{
    const QByteArray line255(255, 'x'), line256(256, 'y');
    QByteArray accented;
    for (int i = 0; i < 255; ++i)
        accented += "\xC3\xA9";   // 255 characters in 510 bytes
    const struct {
        QByteArray block;
        RewriteStatus status;
    } cases[] = {
        {line255 + "\na\n", RewriteStatus::Ok},
        {accented + "\na", RewriteStatus::Ok},
        {accented + "\xC3\xA9\na", RewriteStatus::LineTooLong},
        {"a\n" + line256 + "\nb\n", RewriteStatus::LineTooLong},
        {"a\n" + line256, RewriteStatus::LineTooLong},   // also as the last line
        {QByteArray(16368, '\n'), RewriteStatus::Ok},
        {QByteArray(16369, '\n'), RewriteStatus::TooManyLines},
        {QByteArray(16368, '\n') + "x", RewriteStatus::TooManyLines},
    };
    for (const auto& c : cases) {
        const BlockRewrite r = sortLines(c.block, english, LineBreaks::LF);
        EXPECT_EQ(r.status, c.status) << c.block.size();
        if (!r.ok()) {
            EXPECT_TRUE(r.text.isEmpty());
            EXPECT_EQ(r.reason, rewriteFailureMessage(r.status));
            EXPECT_FALSE(r.reason.isEmpty());
        }
    }
}

TEST(JoinParagraphs, RunsOfTextLinesBecomeOneLine)
{
    const struct {
        QByteArray before, after;
    } cases[] = {
        {t("one⏎two⏎⏎three⏎four"), t("one·two⏎⏎three·four")},
        // Blanks on both sides stay; one space is added.
        {t("abc··⏎··def"), t("abc·····def")},
        // A line of only blanks, or only a form feed, is a text line.
        {t("a⏎·→⏎b⏎"), t("a··→·b⏎")},
        {t("a⏎\f⏎b"), t("a·\f·b")},
        {t("a⏎⏎⏎b⏎"), t("a⏎⏎⏎b⏎")},
        {t("⏎⏎⏎"), t("⏎⏎⏎")},
        // A final break stays; a block that ran to the end gains none.
        {t("a⏎b⏎c⏎"), t("a·b·c⏎")},
        {t("a⏎b"), t("a·b")},
        {t("a"), t("a")},
        // Breaks between paragraphs keep their own bytes; joined ones go whole.
        {"a\r\nb\r\n\r\nc\rd\r\n", "a b\r\n\r\nc d\r\n"},
        {QByteArray("\xFF\n\0\n\n\xC3", 6), QByteArray("\xFF \0\n\n\xC3", 6)},
    };
    for (const auto& c : cases) {
        const BlockRewrite r = joinParagraphs(c.before);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.text, c.after) << shown(c.before) << " -> " << shown(r.text);
        EXPECT_EQ(r.selection, SelectionAfter::CaretAfterText);
    }
}
