// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The typist that JournalCrash kills: the test executable started again with
// TABQUILL_TEST_HELPER=typist plays it instead of running the tests.
namespace typist {
constexpr char Variable[] = "TABQUILL_TEST_HELPER";
constexpr char Name[] = "typist";
// Types until killed; returns only on a failure to start.
int run();
}
