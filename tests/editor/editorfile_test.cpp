// SPDX-License-Identifier: GPL-3.0-or-later
// The file part's rules: what a saved text looks like, and which sizes of
// file are refused before reading.
#include "editor/editorfile.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using editordetail::FileLoader;

TEST(EditorFile, TheSaveRuleEndsTheLastLineInTheFilesConvention)
{
    const struct {
        QByteArray text;
        LineBreaks breaks;
        QByteArray written;
    } cases[] = {
        {"", LineBreaks::CRLF, ""},
        {"a", LineBreaks::LF, "a\n"},
        {"a\r\nb", LineBreaks::CRLF, "a\r\nb\r\n"},
        {"a\n", LineBreaks::CRLF, "a\n"},
        {"a\r", LineBreaks::LF, "a\r"},
        {QByteArray("\xFF\xFE" "a\0", 4), LineBreaks::LF, QByteArray("\xFF\xFE" "a\0", 4)},   // UTF-16 as it is
        {QByteArray(3 << 20, 'x'), LineBreaks::LF, QByteArray(3 << 20, 'x') + "\n"},   // in pieces
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(8).toStdString());
        // Whole and cut in two, as the editor gives the runs either side of its gap.
        for (const qsizetype cut : {qsizetype(0), qsizetype(1), c.text.size() / 2, c.text.size()}) {
            if (cut > c.text.size())
                continue;
            const QByteArrayView pieces[2] = {QByteArrayView(c.text).first(cut), QByteArrayView(c.text).sliced(cut)};
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            EXPECT_TRUE(editordetail::writeText(out, pieces, c.breaks)) << cut;
            EXPECT_EQ(out.data(), c.written) << cut;
        }
    }
    QBuffer closed;   // a write that fails is told, not passed over
    const QByteArrayView one[1] = {"a"};
    EXPECT_FALSE(editordetail::writeText(closed, one, LineBreaks::LF));
}

TEST(EditorFile, FilesTooLargeForTheControlOrTheMemoryAreRefusedBeforeReading)
{
    const qint64 limit = FileLoader::maxFileBytes();
    EXPECT_FALSE(FileLoader::sizeRefusal(limit, -1).has_value());
    ASSERT_TRUE(FileLoader::sizeRefusal(limit + 1, -1).has_value());
    EXPECT_TRUE(FileLoader::sizeRefusal(limit + 1, -1)->contains(QStringLiteral("2047 MB")));
    // With 130 MB free, 100 MB fit (the control takes 1.3 bytes a byte) and one more does not.
    EXPECT_FALSE(FileLoader::sizeRefusal(100 << 20, 130LL << 20).has_value());
    const auto refused = FileLoader::sizeRefusal((100 << 20) + 1024, 130LL << 20);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains(QStringLiteral("with the memory free now"))) << refused->toStdString();
}

}  // namespace
