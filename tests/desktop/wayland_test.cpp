// SPDX-License-Identifier: GPL-3.0-or-later
// Tabquill on a Wayland desktop: the program talks only Wayland (no DISPLAY),
// keys are typed into it, Ctrl+S saves, and a second start hands a file over
// without X. For typing, Weston runs nested in an X server of the test's own,
// which gives its seat a keyboard that xdotool can type on (a headless Weston
// has no keyboard); the hand-off is also shown under a headless Weston.
#include "desktopsupport.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

using namespace desktoptest;

namespace {

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        requireTool("weston");
        home = testenv::freshDir(QStringLiteral("wayland-home"));
        runtime = home + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        westonLog = home + QStringLiteral("/weston.log");
    }

    // Weston nested in an X server (a seat with a keyboard), or headless.
    void startWeston(bool nested)
    {
        QProcessEnvironment westonEnv = QProcessEnvironment::systemEnvironment();
        westonEnv.remove(QStringLiteral("DISPLAY"));
        QStringList options = {QStringLiteral("--backend=headless-backend.so")};
        if (nested) {
            requireTool("xdotool");
            requireTool("Xvfb");
            QString reason;
            ASSERT_TRUE(x.start(reason)) << reason.toStdString();
            westonEnv.insert(QStringLiteral("DISPLAY"), x.display());
            options = {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                       QStringLiteral("--width=800"), QStringLiteral("--height=600")};
        }
        westonEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // The protocol log tells when the program's window has the keyboard.
        weston.process.setProcessChannelMode(QProcess::MergedChannels);
        weston.start(QStringLiteral("weston"),
                     options + QStringList{QStringLiteral("--shell=kiosk-shell.so"), QStringLiteral("--socket=tabquill-test"),
                                           QStringLiteral("--idle-time=0"), QStringLiteral("--logger-scopes=log,proto"),
                                           QStringLiteral("--log=") + westonLog},
                     westonEnv);
        ASSERT_TRUE(weston.process.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(runtime + QStringLiteral("/tabquill-test")); }, 20000))
            << "weston did not start: " << weston.process.readAll().toStdString();
    }

    // Starts the program with file and waits until ready() or its end; false if it ended.
    bool startProgram(OwnProcess& program, const QString& file, const std::function<bool()>& ready)
    {
        program.process.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TABQUILL_BINARY), {file}, programEnvironment());
        if (!program.process.waitForStarted(10000))
            return false;
        waitUntil([&] { return ready() || !program.running(); }, 30000);
        EXPECT_TRUE(program.running()) << program.process.readAll().toStdString();
        // Natively: Qt's Wayland client library is in the program, and no X display was given.
        EXPECT_TRUE(isWaylandClient(program.process));
        return program.running();
    }

    // The second start, on Wayland as well; its exit code.
    int handOver(const QString& file)
    {
        QProcess secondStart;
        secondStart.setProcessEnvironment(programEnvironment());
        secondStart.start(QStringLiteral(TABQUILL_BINARY), {file});
        if (!secondStart.waitForFinished(30000))
            return -1;
        EXPECT_EQ(secondStart.readAllStandardError(), QByteArray());
        return secondStart.exitStatus() == QProcess::NormalExit ? secondStart.exitCode() : -2;
    }

    static bool isWaylandClient(const QProcess& process)
    {
        return testenv::readFile(QStringLiteral("/proc/%1/maps").arg(process.processId())).contains("libQt6WaylandClient");
    }

    // What the program gets: Wayland only, nothing of X or of the machine's desktop.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = privateEnvironment(home, runtime);
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("tabquill-test"));
        return env;
    }

    void type(const QStringList& xdotoolArguments)
    {
        const Outcome typed = run(QStringLiteral("xdotool"), xdotoolArguments, {{QStringLiteral("DISPLAY"), x.display()}});
        ASSERT_EQ(typed.exitCode, 0) << typed.err.toStdString();
    }

    Xvfb x;
    OwnProcess weston;
    QString home, runtime, westonLog;
};

bool keyboardEntered(const QString& log)
{
    for (const QByteArray& line : testenv::readFile(log).split('\n'))
        if (line.contains("ev wl_keyboard@") && line.contains(".enter("))
            return true;
    return false;
}

} // namespace

TEST_F(WaylandTest, TypedTextIsSavedAndASecondStartHandsItsFileOverWithoutX)
{
    startWeston(true);
    if (HasFatalFailure())
        return;
    const QString first = testenv::writeFile(home + QStringLiteral("/files/first.txt"), "first\n");
    const QString second = testenv::writeFile(home + QStringLiteral("/files/second.txt"), "second\n");
    OwnProcess program;
    ASSERT_TRUE(startProgram(program, first, [&] { return keyboardEntered(westonLog); }));
    ASSERT_TRUE(keyboardEntered(westonLog)) << "the window never got the keyboard";

    // Weston's window on the X server takes the keys and hands them to its seat.
    type({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    type({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("typed ")});
    type({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    EXPECT_TRUE(waitUntil([&] { return testenv::readFile(first) == "typed first\n"; }, 20000))
        << testenv::readFile(first).toStdString();

    // The hand-off is a local socket: the second start has no X either.
    EXPECT_EQ(handOver(second), 0);
    EXPECT_EQ(program.process.state(), QProcess::Running);
    // The handed-over file is the active tab: what is typed now goes there.
    type({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("more ")});
    type({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    EXPECT_TRUE(waitUntil([&] { return testenv::readFile(second) == "more second\n"; }, 20000))
        << testenv::readFile(second).toStdString();
    EXPECT_EQ(testenv::readFile(first), "typed first\n");
}

// Headless, as on a build machine: the window opens, the hand-off arrives.
TEST_F(WaylandTest, AHeadlessWestonTakesTheWindowAndTheHandOff)
{
    startWeston(false);
    if (HasFatalFailure())
        return;
    const QString first = testenv::writeFile(home + QStringLiteral("/files/first.txt"), "first\n");
    const QString second = testenv::writeFile(home + QStringLiteral("/files/second.txt"), "second\n");
    const QString settings = home + QStringLiteral("/config/tabquill/TABQUILL.INI");
    const auto recent = [&](const QString& name) { return QString::fromUtf8(testenv::readFile(settings)).contains(name); };
    OwnProcess program;
    ASSERT_TRUE(startProgram(program, first, [&] { return recent(first); }));
    EXPECT_EQ(handOver(second), 0);
    EXPECT_TRUE(recent(second)) << "the running copy did not open the handed-over file";
    EXPECT_EQ(program.process.state(), QProcess::Running);
}
