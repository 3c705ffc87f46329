// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start of every test executable. With TABQUILL_TEST_HELPER set the
// executable plays a helper process for a test instead, so that no test shows
// up as skipped only because it is somebody's child.

// Runs as the helper named by TABQUILL_TEST_HELPER; returns the exit code.
using HelperEntry = int (*)(const char* name, int& argc, char** argv);

// Defaults QT_QPA_PLATFORM to offscreen unless the caller chose a platform.
void useOffscreenUnlessTold();

// The programs the tests start speak English, whatever language the machine
// speaks: the tests compare their words.
void speakEnglish();

// A private home, the offscreen platform unless told otherwise, one
// QApplication and all tests; or, with the variable set and a helper given,
// only that helper.
int runTestMain(int argc, char** argv, HelperEntry helper = nullptr);
