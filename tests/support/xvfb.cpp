// SPDX-License-Identifier: GPL-3.0-or-later
#include "xvfb.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testx {

bool startXvfb(pid_t& pid, std::string& display, std::string& reason)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        reason = "no pipe";
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);   // no server outlives a test program that crashed
        ::close(fds[0]);
        const int writeEnd = ::dup(fds[1]);   // without close-on-exec
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        const std::string fdArg = std::to_string(writeEnd);
        // -noreset: a client that leaves must not reset the server under the next one.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fdArg.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        reason = "cannot fork";
        return false;
    }
    // The server writes the number and then, in a second write, the newline:
    // closing the pipe before the newline arrives makes that write fail and
    // the server end itself. So read up to the newline, for at most 30 s.
    std::string text;
    const std::time_t until = std::time(nullptr) + 30;
    while (text.find('\n') == std::string::npos && std::time(nullptr) < until) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[32];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    const std::size_t end = text.find('\n');
    if (end == std::string::npos || end == 0) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        reason = (WIFEXITED(status) && WEXITSTATUS(status) == 127) ? "Xvfb is not installed" : "Xvfb did not start";
        return false;
    }
    pid = child;
    display = ':' + text.substr(0, end);
    return true;
}

void stopChild(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        ::usleep(100000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

}
