// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks start the real program in a home of their own. The copy they
// start must be the running one there: a file handed to a copy that already
// runs (the user's, another benchmark's) would leave it measuring an empty window.
#include "benchsupport.h"

#include "app/singleinstance.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(BenchHome, TheProgramInABenchmarksHomeKeepsItsFileFromACopyAlreadyRunning)
{
    // A copy runs for this process's own runtime folder, which the started one inherits.
    SingleInstance running;
    ASSERT_EQ(running.start(QString()), SingleInstance::Role::Running);
    ASSERT_TRUE(running.listening()) << running.problem().toStdString();
    int handedOver = 0;
    QObject::connect(&running, &SingleInstance::openRequest, &running, [&] { ++handedOver; });

    const QString home = testenv::freshDir(QStringLiteral("bench-home"));
    const QProcessEnvironment env = bench::withHome(QProcessEnvironment::systemEnvironment(), home);
    const QString socket = env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/tabquill.sock");
    ASSERT_NE(socket, running.serverName()) << "the started copy would look for the running one";
    const QString file = testenv::writeFile(home + QStringLiteral("/measured.txt"), "text\n");

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TABQUILL_BINARY), {file});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Its own socket in its own runtime folder shows it is the running copy there.
    const bool ownSocket = QTest::qWaitFor(
        [&] { return QFileInfo::exists(socket) || handedOver > 0 || program.state() != QProcess::Running; }, 30000);
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(ownSocket && QFileInfo::exists(socket)) << "no socket at " << socket.toStdString();
    EXPECT_EQ(handedOver, 0);
    EXPECT_TRUE(stillRunning);
}

}  // namespace
