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

// Starts Xvfb on the first free display from 90 on; the server writes the
// display number it took to the pipe given with -displayfd.
bool startXvfb(std::string& display, std::string& reason)
{
    for (int n = 90; n < 110; ++n) {
        if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0
            || access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0)
            continue;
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
            const std::string displayArg = ":" + std::to_string(n);
            const std::string fdArg = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", displayArg.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   "-displayfd", fdArg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[16] = {};
        const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (got > 0) {
            xvfb = pid;
            display = ":" + std::string(buffer, static_cast<std::size_t>(got));
            while (!display.empty() && (display.back() == '\n' || display.back() == ' '))
                display.pop_back();
            return true;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            reason = "Xvfb is not installed";
            return false;
        }
    }
    reason = "Xvfb did not start on any display from :90 to :109";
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
    if (startXvfb(display, x11env::skipReason)) {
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
