#pragma once
// A save killed while it rewrites a file in place (the file has a second hard
// link): a child process starts the rewrite, optionally puts "NEW" over the
// file's first bytes as a cut-off write would, and is killed there.
// whileRunning runs while the child waits to be killed.
#include "fileio/safesave.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

inline void killMidRewrite(const QString& file, bool touched, const std::function<void()>& whileRunning = {})
{
    int ready[2];
    if (::pipe(ready) != 0) {
        ADD_FAILURE() << "pipe";
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        SafeSaveTesting::whenRewritingInPlace([&] {
            const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
            if (touched && ::pwrite(fd, "NEW", 3, 0) != 3)
                ::_exit(2);
            const char signal = 1;
            if (::write(ready[1], &signal, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause();
        });
        const SaveResult result = SafeSaveBytes(file, "new text\n");
        ::_exit(result.ok ? 0 : 1);
    }
    ::close(ready[1]);
    char signal = 0;
    if (::read(ready[0], &signal, 1) != 1)
        ADD_FAILURE() << "the rewrite never started";
    ::close(ready[0]);
    if (whileRunning)
        whileRunning();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}
