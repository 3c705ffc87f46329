// Real key presses through the X server's XTEST extension (xdotool) into the
// running program: the keys take the same road as a user's.
#include "support/testenv.h"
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

TEST(RealKeys, TypingDeleteCtrlTabShiftTabF5AndCtrlSInTheRunningProgram)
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
    QTest::qWait(300);
    // "abc", back to the start, Del (the ordinary delete: "bc"); Ctrl+Tab with
    // no last tab recorded passes to the editor, which types a tab; Shift+Tab
    // and F5 are taken by items that do nothing; Ctrl+S saves through the menu.
    run({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("a"), QStringLiteral("b"),
         QStringLiteral("c"), QStringLiteral("Home"), QStringLiteral("Delete"), QStringLiteral("ctrl+Tab"), QStringLiteral("shift+Tab"),
         QStringLiteral("F5"), QStringLiteral("ctrl+s")});
    QElapsedTimer clock;
    clock.start();
    QByteArray saved;
    while (clock.elapsed() < 5000 && (saved = testenv::readFile(file)).isEmpty())
        QTest::qWait(100);
    program.terminate();
    if (!program.waitForFinished(3000))
        program.kill();
    program.waitForFinished(1000);
    EXPECT_EQ(saved, QByteArray("\tbc\n"));
}

}
