// SPDX-License-Identifier: GPL-3.0-or-later
// Saving writes the text as it is held, around the control's gap: the text
// after the gap is not moved to make it one run first.
#include "editor/texteditor.h"
#include "editor/editorprobe.h"
#include "support/testenv.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

TEST(WriteText, WritesAroundTheGapAndLeavesItWhereItIs)
{
    const QString dir = testenv::freshDir(QStringLiteral("writetext"));
    QByteArray lines;
    for (int n = 0; n < 60000; ++n)
        lines += "line " + QByteArray::number(n) + " of the text\n";
    const struct {
        const char* what;
        QByteArray text;
        int line;              // typed at its start
    } cases[] = {
        {"at the top", lines, 0},
        {"in the middle, across a piece's end", lines, 30000},
        {"the text unended, its break added", lines.chopped(1), 20},
    };
    const QByteArray typed = "typed ";
    for (const auto& c : cases) {
        TextEditor ed;
        ed.setTrimEnds(false);
        ASSERT_TRUE(ed.loadFile(testenv::writeFile(dir + QStringLiteral("/f.txt"), c.text)).ok());
        const qint64 at = editorprobe::paragraphStart(ed, c.line + 1);
        ed.highlightBytes(at, at);
        ed.replaceHighlightBytes(typed);
        const qint64 gap = editorprobe::gap(ed);
        ASSERT_LT(gap, ed.byteLength()) << c.what;

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(ed.writeText(out)) << c.what;
        QByteArray expected = c.text;
        expected.insert(at, typed);
        if (!expected.endsWith('\n'))
            expected += '\n';
        EXPECT_TRUE(out.data() == expected) << c.what;
        EXPECT_EQ(editorprobe::gap(ed), gap) << c.what << ": the gap was moved";
    }
}

}  // namespace
