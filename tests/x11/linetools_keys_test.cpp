// SPDX-License-Identifier: GPL-3.0-or-later
// Shift and Sort by their real keys on a highlighted block in the running
// program, while another program owns the clipboard: the file saved with
// Ctrl+S has the shifted, sorted lines and the clipboard still holds the
// other program's text.
#include "support/testenv.h"
#include "support/xwindow.h"
#include "x11env.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

QString run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(RealKeys, ShiftAndSortAHighlightedBlockLeaveAnotherProgramsClipboard)
{
    if (!x11env::available())
        GTEST_SKIP() << x11env::skipReason;
    if (tool("xdotool").isEmpty() || tool("xclip").isEmpty())
        GTEST_SKIP() << "xdotool or xclip is not installed (scripts/deps.sh installs them)";
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("linetoolkeys")) + QStringLiteral("/lines.txt"),
                                            "pear\nApple\nbanana\nkeep\n");
    // xclip goes on in the background as the clipboard's owner until another program takes it.
    QProcess owner;
    owner.setStandardOutputFile(QProcess::nullDevice());
    owner.setStandardErrorFile(QProcess::nullDevice());
    owner.start(tool("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    owner.write("owned by xclip");
    owner.closeWriteChannel();
    ASSERT_TRUE(owner.waitForFinished(10000));
    QProcess program;
    program.start(QStringLiteral(TABQUILL_BINARY), {file});
    ASSERT_TRUE(program.waitForStarted());
    const QString xdotool = tool("xdotool");
    const QString window = run(xdotool, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), QStringLiteral("Tabquill")})
                               .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "the window did not appear";
    run(xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    std::string why;
    ASSERT_TRUE(xwindow::answersPing(window.toULong(), 20000, why)) << why;
    // Lines 1 to 3 highlighted from the middle of line 1 to the middle of line 3.
    run(xdotool, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("ctrl+Home"),
                  QStringLiteral("Right"), QStringLiteral("shift+Down"), QStringLiteral("shift+Down"),
                  QStringLiteral("shift+ctrl+bracketright"), QStringLiteral("shift+ctrl+bracketright"),
                  QStringLiteral("shift+ctrl+s"), QStringLiteral("ctrl+s")});
    const QByteArray expected("  Apple\n  banana\n  pear\nkeep\n");
    QElapsedTimer clock;
    clock.start();
    QByteArray saved;
    while (clock.elapsed() < 10000 && (saved = testenv::readFile(file)) != expected)
        QTest::qWait(100);
    const QString clipboard = run(tool("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    // Exit through the File menu, so that no unsaved-work journal is left for the next start.
    run(xdotool, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("alt+f"),
                  QStringLiteral("x")});
    if (!program.waitForFinished(5000))
        program.terminate();
    if (!program.waitForFinished(3000))
        program.kill();
    program.waitForFinished(1000);
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(clipboard, QStringLiteral("owned by xclip"));
}

}  // namespace
