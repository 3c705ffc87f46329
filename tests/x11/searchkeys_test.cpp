// SPDX-License-Identifier: GPL-3.0-or-later
// Find, Find Next and a macro by real key presses (xdotool) into the running
// program, read back from the file it saved.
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

QString xdo(const QStringList& arguments)
{
    QProcess process;
    process.start(xdotool(), arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void keys(const QStringList& names)
{
    xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + names);
}

// The first shown window of that name, once there is one.
QString findWindow(const QString& name)
{
    return xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), name})
        .section(QLatin1Char('\n'), 0, 0);
}

// Gives window the focus, as a click or a window manager would, once the
// program has caught up.
void focus(const QString& window)
{
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    std::string why;
    ASSERT_TRUE(xwindow::answersPing(window.toULong(), 20000, why)) << why;
}

TEST(SearchKeys, CtrlFEnterF3AndCtrlAltLetterInTheRunningProgram)
{
    if (!x11env::available())
        GTEST_SKIP() << x11env::skipReason;
    if (xdotool().isEmpty())
        GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
    testenv::writeFile(testenv::configDir() + QStringLiteral("/TABQUILL.M"), "MACRO");
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("searchkeys")) + QStringLiteral("/find.txt"),
                                            "alpha beta\nbeta gamma\n");
    QProcess program;
    program.start(QStringLiteral(TABQUILL_BINARY), {file});
    ASSERT_TRUE(program.waitForStarted());
    const QString window = findWindow(QStringLiteral("Tabquill"));
    ASSERT_FALSE(window.isEmpty()) << "the window did not appear";
    ASSERT_NO_FATAL_FAILURE(focus(window));
    // The dialog opens on the word at the caret; its field is replaced by "beta".
    keys({QStringLiteral("ctrl+f")});
    const QString dialog = findWindow(QStringLiteral("Find Text"));
    ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+F showed no Find dialog";
    ASSERT_TRUE(xwindow::waitForFocus(dialog.toULong(), 10000)) << "the Find dialog did not take the focus";
    keys({QStringLiteral("ctrl+a"), QStringLiteral("b"), QStringLiteral("e"), QStringLiteral("t"), QStringLiteral("a"),
          QStringLiteral("Return")});
    // Without a window manager the focus falls to the root window once the dialog has gone.
    ASSERT_TRUE(xwindow::waitForFocusToLeave(dialog.toULong(), 10000)) << "the Find dialog stayed";
    ASSERT_NO_FATAL_FAILURE(focus(window));
    // Enter found the first beta; F3 the second, which the macro then replaces.
    keys({QStringLiteral("F3"), QStringLiteral("ctrl+alt+m"), QStringLiteral("ctrl+s")});
    QElapsedTimer clock;
    clock.start();
    QByteArray saved;
    while (clock.elapsed() < 5000 && (saved = testenv::readFile(file)) == "alpha beta\nbeta gamma\n")
        QTest::qWait(100);
    program.terminate();
    if (!program.waitForFinished(3000))
        program.kill();
    program.waitForFinished(1000);
    EXPECT_EQ(saved, QByteArray("alpha beta\nMACRO gamma\n"));
}

// Find in All Tabs with a regular expression: Shift+Ctrl+F, the box ticked
// (by a click: its access key toggles it only after Qt's 100 ms animation),
// Enter in the results window goes to the match, which the typed text then
// replaces.
TEST(SearchKeys, ShiftCtrlFListsARegexAndEnterGoesToTheMatchInItsTab)
{
    if (!x11env::available())
        GTEST_SKIP() << x11env::skipReason;
    if (xdotool().isEmpty())
        GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
    const QString folder = testenv::freshDir(QStringLiteral("searchkeys"));
    const QString first = testenv::writeFile(folder + QStringLiteral("/one.txt"), "nothing here\n");
    const QString second = testenv::writeFile(folder + QStringLiteral("/two.txt"), "alpha beta\nbeta gamma\n");
    QProcess program;
    program.start(QStringLiteral(TABQUILL_BINARY), {first, second});
    ASSERT_TRUE(program.waitForStarted());
    const QString window = findWindow(QStringLiteral("Tabquill"));
    ASSERT_FALSE(window.isEmpty()) << "the window did not appear";
    ASSERT_NO_FATAL_FAILURE(focus(window));
    keys({QStringLiteral("ctrl+shift+f")});
    const QString dialog = findWindow(QStringLiteral("Find in All Tabs"));
    ASSERT_FALSE(dialog.isEmpty()) << "Shift+Ctrl+F showed no dialog";
    ASSERT_TRUE(xwindow::waitForFocus(dialog.toULong(), 10000)) << "the dialog did not take the focus";
    keys({QStringLiteral("ctrl+a"), QStringLiteral("b"), QStringLiteral("period"), QStringLiteral("t"),
          QStringLiteral("a"), QStringLiteral("dollar")});
    xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), dialog,
         QStringLiteral("146"), QStringLiteral("74"), QStringLiteral("click"), QStringLiteral("1")});
    keys({QStringLiteral("Return")});
    // "b.ta$" is only the beta at the end of the first line of two.txt.
    const QString results = findWindow(QStringLiteral("Find Results"));
    ASSERT_FALSE(results.isEmpty()) << "no results window";
    ASSERT_TRUE(xwindow::waitForFocus(results.toULong(), 10000)) << "the results window did not take the focus";
    keys({QStringLiteral("Return")});
    ASSERT_TRUE(xwindow::waitForFocusToLeave(results.toULong(), 10000)) << "Enter did not go to the match";
    ASSERT_NO_FATAL_FAILURE(focus(window));
    keys({QStringLiteral("Z"), QStringLiteral("ctrl+s")});
    QElapsedTimer clock;
    clock.start();
    QByteArray saved;
    while (clock.elapsed() < 5000 && (saved = testenv::readFile(second)) == "alpha beta\nbeta gamma\n")
        QTest::qWait(100);
    program.terminate();
    if (!program.waitForFinished(3000))
        program.kill();
    program.waitForFinished(1000);
    EXPECT_EQ(saved, QByteArray("alpha Z\nbeta gamma\n"));
    EXPECT_EQ(testenv::readFile(first), QByteArray("nothing here\n"));
}

}  // namespace
