// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Questions to the X server about a program's window, for the tests that
// press real keys: what has the input focus, and whether the program has
// caught up with everything sent to it so far.
#include <string>

namespace xwindow {

// The window that has the input focus on $DISPLAY, 0 when none or no server.
unsigned long focused();

// Wait until window has the input focus, or no longer has it; false after timeoutMs.
bool waitForFocus(unsigned long window, int timeoutMs);
bool waitForFocusToLeave(unsigned long window, int timeoutMs);

// Sends window a _NET_WM_PING and waits for the answer, which a program gives
// from its event loop once it has handled every event that came before:
// after it, keys sent to the window are taken by a program that is up to
// date. False with the reason after timeoutMs.
bool answersPing(unsigned long window, int timeoutMs, std::string& why);

}
