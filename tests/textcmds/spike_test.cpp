// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/spike.h"
#include "textcmds/textbytes.h"
#include "notation.h"

#include <gtest/gtest.h>

// Checks Spike, which joins pieces of text end to end, through the outcome append() reports, the
// bytes text() gives back and the measured size. That size counts a break as two whatever its
// bytes, and the Clear caption shows it. Each test builds its own Spike, so nothing carries over.
TEST(Spike, CollectsPiecesInOrderWithNothingBetween)
{
    Spike spike;
    EXPECT_TRUE(spike.isEmpty());
    EXPECT_EQ(spikeClearCaption(spike.size()), "C&lear [0]");
    EXPECT_EQ(spike.append("abc"), SpikeAppend::Whole);
    EXPECT_EQ(spike.append("def"), SpikeAppend::Whole);
    EXPECT_EQ(spike.text(), QByteArray("abcdef"));
    EXPECT_EQ(spikeClearCaption(spike.size()), "C&lear [6]");

    spike.clear();
    EXPECT_TRUE(spike.isEmpty());
    EXPECT_EQ(spike.size(), 0);
    EXPECT_EQ(spike.append(t("abc⏎")), SpikeAppend::Whole);
    EXPECT_EQ(spike.append(t("dé⏎")), SpikeAppend::Whole);
    EXPECT_EQ(spike.text(), t("abc⏎dé⏎"));
    EXPECT_EQ(spike.size(), 5 + 4);   // a break counts two, é one
}

TEST(Spike, PastesInTheTargetFileConvention)
{
    Spike spike;
    (void)spike.append("a\n");
    (void)spike.append("b\r\nc");
    // The two stored breaks differ, and each comes out once in the target form: the CR LF must not
    // grow a second CR.
    EXPECT_EQ(spike.textFor(LineBreaks::CRLF), QByteArray("a\r\nb\r\nc"));
    EXPECT_EQ(spike.textFor(LineBreaks::LF), QByteArray("a\nb\nc"));
    EXPECT_EQ(spike.text(), QByteArray("a\nb\r\nc"));   // pasting leaves it as it was
}

TEST(Spike, LinesThatWouldPassTheLimitAreNotStored)
{
    Spike spike;
    ASSERT_EQ(spike.append(QByteArray(32760, 'x')), SpikeAppend::Whole);
    // "ab⏎" fits (32,764); "cdefgh⏎" would not, so it and the rest stay out.
    EXPECT_EQ(spike.append(t("ab⏎cdefgh⏎i")), SpikeAppend::Partly);
    EXPECT_EQ(spike.size(), 32764);
    EXPECT_TRUE(spike.text().endsWith("xab\n"));
    EXPECT_EQ(spike.append("ij"), SpikeAppend::Whole);
    EXPECT_EQ(spike.size(), blockLimit);
    const QByteArray full = spike.text();
    EXPECT_EQ(spike.append("k"), SpikeAppend::Nothing);
    EXPECT_EQ(spike.text(), full);

    // A piece of one line longer than the space left is dropped whole.
    spike.clear();
    ASSERT_EQ(spike.append(QByteArray(32000, 'x')), SpikeAppend::Whole);
    // 32,000 + 767 is 32,767, one past the limit; the line is not cut to fill the 766 places left.
    EXPECT_EQ(spike.append(QByteArray(767, 'y')), SpikeAppend::Nothing);
    EXPECT_EQ(spike.size(), 32000);
}

TEST(Spike, ACarriageReturnAndALineFeedFromTwoPiecesMakeOneBreak)
{
    Spike spike;
    (void)spike.append("a\r");
    (void)spike.append("\nb");
    EXPECT_EQ(spike.text(), QByteArray("a\r\nb"));
    // Measured apart the pieces are 3 each; joined, CR and LF share one break, so the size is 1 +
    // 2 + 1, not the sum of the pieces.
    EXPECT_EQ(spike.size(), 4);
    EXPECT_EQ(spike.size(), textbytes::measuredLength(spike.text()));
}
