// SPDX-License-Identifier: GPL-3.0-or-later
// The edits the editor announces for the recovery journal: whoever hears one
// may ask the editor about its text at once and must get the text as it is,
// never counts that include an insertion the control has not made yet.
#include "editor/texteditor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct Heard {
    qint64 position;
    QByteArray bytes;
    qint64 sizeThen;
    qint64 bytesThen;
};

}  // namespace

TEST(EditSignals, ListenersSeeTheTextAsItIsWhileTheNextInsertionBegins)
{
    TextEditor ed;
    std::vector<Heard> heard;
    QObject::connect(&ed, &TextEditor::textInserted, &ed, [&](qint64 position, QByteArrayView bytes) {
        heard.push_back({position, bytes.toByteArray(), ed.textSize(), ed.textBytes().size()});
    });
    ed.replaceHighlight(QStringLiteral("abc"));
    ed.replaceHighlight(QString(40000, QLatin1Char('x')));   // a large piece, as a Spike paste is
    ed.replaceHighlight(QStringLiteral("defgh"));
    QCoreApplication::processEvents();   // the last insertion is announced from the event loop

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].bytes, QByteArray("abc"));
    EXPECT_EQ(heard[1].position, 3);
    EXPECT_EQ(heard[1].bytes.size(), 40000);
    EXPECT_EQ(heard[2].bytes, QByteArray("defgh"));
    for (const Heard& h : heard)
        EXPECT_EQ(h.sizeThen, h.bytesThen) << "at " << h.position;   // one byte a character, no breaks
    EXPECT_EQ(ed.textSize(), 3 + 40000 + 5);
}
