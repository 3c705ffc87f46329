// SPDX-License-Identifier: GPL-3.0-or-later
// A second start of the real program hands its file to this running copy.
#include "support/mainwindowfixture.h"

#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace {

// Runs the real program as a second copy while this process serves requests.
int runSecondCopy(const QStringList& arguments)
{
    // Failures come back as negative numbers, which no normal exit code on Linux equals: -1 not
    // started within 10 seconds, -2 still running after 30, -3 crashed. A test that expects 0 then
    // shows which one happened.
    QProcess second;
    second.start(QStringLiteral(TABQUILL_BINARY), arguments);
    if (!second.waitForStarted(10000))
        return -1;
    QElapsedTimer timer;
    timer.start();
    // Both calls are needed: processEvents lets this process answer the second copy, which waits
    // for that answer, and waitForFinished notices its end. One long blocking wait would leave the
    // request unanswered.
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(10);
    }
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished();
        return -2;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
}

}

using HandOffTest = MainWindowTest;

TEST_F(HandOffTest, SecondStartOpensItsFileHereAndExits)
{
    start();
    SingleInstance instance;
    // The running role must be taken before the second copy starts, or that copy would find nobody
    // to hand its file to.
    ASSERT_EQ(instance.start(QString()), SingleInstance::Role::Running);
    window->listenTo(instance);
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("handoff")) + QStringLiteral("/Notes.txt"),
                                            "hello\n");
    EXPECT_EQ(runSecondCopy({file}), 0);
    EXPECT_EQ(tabs().active().name(), file);
    EXPECT_EQ(window->ActiveEditor()->paragraphText(1), QStringLiteral("hello"));
}

TEST_F(HandOffTest, SecondStartWithoutArgumentsChangesNothing)
{
    start();
    SingleInstance instance;
    ASSERT_EQ(instance.start(QString()), SingleInstance::Role::Running);
    window->listenTo(instance);
    EXPECT_EQ(runSecondCopy({}), 0);
    // Slots count from 1, so the loop includes Count.
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        EXPECT_TRUE(tabs().IsUntitled(slot));
    EXPECT_EQ(tabs().activeSlot(), 1);
}
