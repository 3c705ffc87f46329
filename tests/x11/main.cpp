// Entry of the tests under a real X server: starts Xvfb on a free display,
// points the program at it and at a private home, then runs the tests. When
// no X server can start, every test is skipped with the reason.
#include "support/testenv.h"
#include "x11env.h"

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
pid_t xvfb = -1;

// Starts Xvfb on a display it picks itself: the server writes the display
// number it took to the pipe given with -displayfd once it accepts clients.
bool startXvfb(std::string& display, std::string& reason)
{
    int fds[2];
    if (pipe(fds) != 0) {
        reason = "no pipe";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        const std::string fdArg = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fdArg.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[16] = {};
    const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    if (got > 0) {
        xvfb = pid;
        std::size_t length = static_cast<std::size_t>(got);
        while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == ' '))
            --length;
        display.assign(1, ':');
        display.append(buffer, length);
        return true;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    reason = (WIFEXITED(status) && WEXITSTATUS(status) == 127) ? "Xvfb is not installed" : "Xvfb did not start";
    return false;
}

void stopXvfb()
{
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        xvfb = -1;
    }
}
}

namespace x11env {
std::string skipReason;
bool available() { return skipReason.empty(); }
}

int main(int argc, char** argv)
{
    testenv::setUpPrivateHome();
    ::testing::InitGoogleTest(&argc, argv);
    std::string display;
    // Listing the tests needs no X server.
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    if (listing) {
        x11env::skipReason = "only listing";
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (startXvfb(display, x11env::skipReason)) {
        qputenv("DISPLAY", QByteArray::fromStdString(display));
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        std::printf("Skipping the X11 tests: %s\n", x11env::skipReason.c_str());
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    stopXvfb();
    return result;
}
