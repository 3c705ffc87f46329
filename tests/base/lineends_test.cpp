// SPDX-License-Identifier: GPL-3.0-or-later
// Trimming line ends as a load reads a file: the whole file trimmed in place
// (as recovery rebuilds a trimmed text) gives what one pass over it gives,
// also where a run of blanks or a line break falls on a seam between the
// pieces it is trimmed in; a text with a wide byte-order mark keeps its bytes.
#include "base/lineends.h"

#include <gtest/gtest.h>

TEST(TrimLineEnds, InPlaceAcrossItsPiecesAsInOnePass)
{
    constexpr qsizetype seam = 1 << 20;   // the pieces TrimLineEnds works in
    const auto at = [](qsizetype size, const QByteArray& tail) {
        QByteArray text(size - 3, 'a');
        return text + tail;
    };
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"blanks across the seam, then a break", at(seam, " \t  \nnext \n")},
        {"blanks across the seam, then a letter", at(seam, "  \t x\n")},
        {"CR LF across the seam", at(seam, "a \r\nb")},
        {"blanks up to the end, two seams on", at(2 * seam, "b\n") + QByteArray(seam + 5, ' ')},
        {"nothing to trim", at(seam, "abc\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray inPlace = c.text;
        TrimLineEnds(inPlace);
        EXPECT_EQ(inPlace, TrimmedLines(c.text));
    }
    QByteArray wide("\xFF\xFE" "a\0 \0\n\0", 8);
    TrimLineEnds(wide);
    EXPECT_EQ(wide, QByteArray("\xFF\xFE" "a\0 \0\n\0", 8));
}
