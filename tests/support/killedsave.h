// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saves killed halfway: save runs in a child process and calls stop() where
// it is to be killed; the child is killed there (whileRunning runs first, as
// it waits) and its pid is returned.
#include "fileio/safesave.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

inline pid_t killWhereItStops(const std::function<void(const std::function<void()>& stop)>& save,
                              const std::function<void()>& whileRunning = {})
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        save([&] {
            const char signal = 1;
            if (::write(ready[1], &signal, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause();
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    char signal = 0;
    if (::read(ready[0], &signal, 1) != 1)
        ADD_FAILURE() << "the save never reached the point where it is killed";
    ::close(ready[0]);
    if (whileRunning)
        whileRunning();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A save that rewrites file in place (it has a second hard link), killed as it
// starts on the file; touched puts "NEW" over the file's first bytes first,
// as a rewrite cut off there would leave them.
inline void killMidRewrite(const QString& file, bool touched, const std::function<void()>& whileRunning = {})
{
    killWhereItStops(
        [&](const std::function<void()>& stop) {
            SafeSaveTesting::whenRewritingInPlace([&] {
                const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
                if (touched && ::pwrite(fd, "NEW", 3, 0) != 3)
                    ::_exit(2);
                stop();
            });
            (void)SafeSaveBytes(file, "new text\n");
        },
        whileRunning);
}
