// SPDX-License-Identifier: GPL-3.0-or-later
// The X primary selection of an editor, read by another program (xclip) and
// pasted by a middle click: the highlight as it was when it was made, also
// once it is gone and after the text changed (unless it is large).
#include "editor/texteditor.h"
#include "editor/editorprobe.h"
#include "support/testenv.h"
#include "x11env.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What another program gets for the primary selection; this process answers meanwhile.
QString primaryAsReadElsewhere()
{
    QProcess xclip;
    xclip.start(QStandardPaths::findExecutable(QStringLiteral("xclip")),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
    QElapsedTimer clock;
    clock.start();
    while (xclip.state() != QProcess::NotRunning && clock.elapsed() < 10000)
        QTest::qWait(10);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

TEST(PrimarySelection, IsTheHighlightAsItWasWhenItWasMade)
{
    if (!x11env::available())
        GTEST_SKIP() << x11env::skipReason;
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/deps.sh installs it)";
    TextEditor ed;
    ed.resize(500, 300);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    ed.setTrimEnds(false);
    ASSERT_TRUE(ed.loadFile(testenv::writeFile(testenv::freshDir(QStringLiteral("primary")) + QStringLiteral("/p.txt"),
                                               "alpha\nb\xC3\xA9ta\r\ngamma\n")).ok());

    ed.setHighlight({1, 3}, {2, 3});
    EXPECT_EQ(primaryAsReadElsewhere(), QStringLiteral("pha\nb\u00e9"));
    ed.setCaretPos({1, 1});   // the highlight goes, the primary selection stays
    EXPECT_EQ(primaryAsReadElsewhere(), QStringLiteral("pha\nb\u00e9"));
    ed.replaceHighlight(QStringLiteral("new "));   // and stays what it was when the text changes
    EXPECT_EQ(primaryAsReadElsewhere(), QStringLiteral("pha\nb\u00e9"));
    EXPECT_EQ(ed.textBytes(), QByteArrayView("new alpha\nb\xC3\xA9ta\r\ngamma\n"));

    // A middle click pastes it where it is clicked.
    ed.setHighlight({3, 1}, {3, 6});
    ASSERT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("gamma"));
    ed.setCaretPos({1, 1});
    const QPoint start(editorprobe::pointX(ed, 0), editorprobe::pointY(ed, 0) + 2);
    QTest::mouseClick(ed.viewport(), Qt::MiddleButton, {}, start);
    EXPECT_EQ(ed.textBytes(), QByteArrayView("gammanew alpha\nb\xC3\xA9ta\r\ngamma\n"));
    EXPECT_EQ(primaryAsReadElsewhere(), QStringLiteral("gamma"));

    // A highlight of more than 4 MB is not copied when the text changes: it is let go.
    const QByteArray large(5 << 20, 'x');
    ed.replaceAllBytes(large);
    ed.selectAllText();
    EXPECT_EQ(primaryAsReadElsewhere().size(), large.size());
    ed.setCaretPos({1, 1});
    ed.replaceHighlight(QStringLiteral("y"));
    EXPECT_EQ(primaryAsReadElsewhere(), QString());
}

}  // namespace
