// SPDX-License-Identifier: GPL-3.0-or-later
// Real key presses through the X server's XTEST extension (xdotool) into the
// running program: the keys take the same road as a user's.
#include "support/testenv.h"
#include "support/xwindow.h"
#include "x11env.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString xdotool() { return QStandardPaths::findExecutable(QStringLiteral("xdotool")); }

QString run(const QStringList& arguments, int timeoutMs = 20000)
{
    QProcess process;
    process.start(xdotool(), arguments);
    process.waitForFinished(timeoutMs);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(RealKeys, TypingDeleteCtrlTabShiftTabF5GoToAndCtrlSInTheRunningProgram)
{
    if (!x11env::available())
        GTEST_SKIP() << x11env::skipReason;
    if (xdotool().isEmpty())
        GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("realkeys")) + QStringLiteral("/typed.txt"), {});
    QProcess program;
    program.start(QStringLiteral(TABQUILL_BINARY), {file});
    ASSERT_TRUE(program.waitForStarted());
    const QString window = run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("Tabquill")})
                               .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "the window did not appear";
    run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    std::string why;
    ASSERT_TRUE(xwindow::answersPing(window.toULong(), 20000, why)) << why;
    // "abc", back to the start, Del (the ordinary delete: "bc"); Ctrl+Tab with
    // no last tab recorded passes to the editor, which types a tab; Shift+Tab
    // is taken by an item that does nothing, and so is F5 while the text has
    // one line. On a second line F5 is Go To: line 1 puts the caret at the
    // start, where "x" lands. Ctrl+S saves through the menu.
    run({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("a"), QStringLiteral("b"),
         QStringLiteral("c"), QStringLiteral("Home"), QStringLiteral("Delete"), QStringLiteral("ctrl+Tab"), QStringLiteral("shift+Tab"),
         QStringLiteral("F5"), QStringLiteral("End"), QStringLiteral("Return"), QStringLiteral("d"), QStringLiteral("F5")});
    // The Go To dialog takes the keys once it is up.
    const QString dialog = run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("Go To Line")})
                               .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(dialog.isEmpty()) << "F5 on two lines showed no Go To dialog";
    ASSERT_TRUE(xwindow::waitForFocus(dialog.toULong(), 10000)) << "the Go To dialog did not take the focus";
    run({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1"), QStringLiteral("Return")});
    // Keys sent while the dialog still stands would go to it. Without a window
    // manager the focus then falls to the root window: it is given back.
    ASSERT_TRUE(xwindow::waitForFocusToLeave(dialog.toULong(), 10000)) << "the Go To dialog stayed";
    run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(xwindow::answersPing(window.toULong(), 20000, why)) << why;
    run({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
    QElapsedTimer clock;
    clock.start();
    QByteArray saved;
    while (clock.elapsed() < 5000 && (saved = testenv::readFile(file)).isEmpty())
        QTest::qWait(100);
    program.terminate();
    if (!program.waitForFinished(3000))
        program.kill();
    program.waitForFinished(1000);
    EXPECT_EQ(saved, QByteArray("x\tbc\nd\n"));
}

}
