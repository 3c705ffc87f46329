// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting and stopping an X server of a test's own (Xvfb), shared by the
// tests that need a real display.
#include <string>
#include <sys/types.h>

namespace testx {

// Starts Xvfb on a display it picks itself; on success sets pid and display
// (":N"), else reason. The server dies with the process that started it.
bool startXvfb(pid_t& pid, std::string& display, std::string& reason);

// Ends a child process: SIGTERM, SIGKILL if it is still there after 5 s; reaps it.
void stopChild(pid_t& pid);

}
