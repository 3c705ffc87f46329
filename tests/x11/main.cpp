// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of the tests under a real X server: starts Xvfb on a free display,
// a session bus and the accessibility bus with accessibility switched on (as
// while a screen reader runs), points the program at them and at a private
// home, then runs the tests. When no X server can start, every test is
// skipped with the reason.
//
// With TABQUILL_SCREENSHOT naming a PNG file it runs no tests but writes the
// README's picture of the main window there:
//   TABQUILL_SCREENSHOT=docs/screenshot.png build/tabquill_x11_tests
#include "support/testenv.h"
#include "support/testmain.h"
#include "support/xvfb.h"
#include "x11env.h"

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <vector>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
pid_t xvfb = -1;
pid_t sessionBus = -1;
pid_t busLauncher = -1;

// Runs a program to its end, its output thrown away; its exit status, or -1.
int runQuietly(const std::vector<std::string>& arguments)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string launcherPath()
{
    for (const char* path : {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"})
        if (access(path, X_OK) == 0)
            return path;
    return {};
}

// A session bus of the tests' own, and on it the accessibility bus, switched
// on as a screen reader does when it starts.
bool startAccessibilityBus(std::string& reason)
{
    const std::string launcher = launcherPath();
    if (launcher.empty()) {
        reason = "at-spi2-core is not installed";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        reason = "no pipe";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        // Services the bus starts inherit its output: none may keep the test's open.
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string fdArg = "--print-address=" + std::to_string(fds[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", fdArg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string address;
    char buffer[512];
    ssize_t got = 0;
    // At most 30 s for the address.
    for (int tries = 0; address.find('\n') == std::string::npos && tries < 30; ++tries) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            continue;
        if ((got = read(fds[0], buffer, sizeof buffer)) <= 0)
            break;
        address.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (address.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        reason = "dbus-daemon is not installed or did not start";
        return false;
    }
    sessionBus = pid;
    address.resize(address.find('\n'));
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    busLauncher = fork();
    if (busLauncher == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(launcher.c_str(), launcher.c_str(), "--launch-immediately", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::vector<std::string> ask = {"dbus-send", "--session", "--print-reply", "--reply-timeout=2000",
                                          "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"};
    bool up = false;
    const std::time_t until = std::time(nullptr) + 20;
    while (!up && std::time(nullptr) < until) {
        up = runQuietly(ask) == 0;
        if (!up)
            usleep(50000);
    }
    if (!up) {
        reason = "the accessibility bus did not start";
        return false;
    }
    runQuietly({"dbus-send", "--session", "--type=method_call", "--dest=org.a11y.Bus", "/org/a11y/bus",
                "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                "variant:boolean:true"});
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    return true;
}

}

namespace x11env {
std::string skipReason;
std::string busSkipReason = "no X server";
bool available() { return skipReason.empty(); }
bool accessibilityBus() { return busSkipReason.empty(); }
}

int main(int argc, char** argv)
{
    testenv::setUpPrivateHome();
    speakEnglish();
    ::testing::InitGoogleTest(&argc, argv);
    std::string display;
    // Listing the tests needs no X server.
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    if (listing) {
        x11env::skipReason = "only listing";
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (testx::startXvfb(xvfb, display, x11env::skipReason)) {
        qputenv("DISPLAY", QByteArray::fromStdString(display));
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (startAccessibilityBus(x11env::busSkipReason))
            x11env::busSkipReason.clear();
    } else {
        std::printf("Skipping the X11 tests: %s\n", x11env::skipReason.c_str());
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        const QString screenshot = qEnvironmentVariable("TABQUILL_SCREENSHOT");
        if (listing || screenshot.isEmpty())
            result = RUN_ALL_TESTS();
        else if (!x11env::available())
            std::printf("No screenshot: %s\n", x11env::skipReason.c_str());
        else
            result = x11env::takeScreenshot(screenshot) ? 0 : 1;
    }
    testx::stopChild(busLauncher);
    testx::stopChild(sessionBus);
    testx::stopChild(xvfb);
    return result;
}
