// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real window in a process of its own, for tests that kill it: the test
// executable run again with TABQUILL_TEST_HELPER set. It opens TQ_FILE (when
// given) into tab 1, types TQ_TEXT at its end and TQ_UNTITLED into tab 2,
// waits until both journals are on disk, prints "ready" and waits to be killed;
// with keepTyping it types on into tab 1 ('a' to 'z' over and over), printing
// "flushed N" whenever N records of its journal are on disk. With TQ_DELETE
// set it types nothing but deletes TQ_FILE and waits (at most 10 s) until the
// tab's journal is on disk by itself.
#include <QProcessEnvironment>
#include <QString>

namespace windowhelper {

constexpr char Variable[] = "TABQUILL_TEST_HELPER";

int run();

// This process's environment with the helper's variables.
QProcessEnvironment environment(const QString& file, const QString& text, const QString& untitled = {},
                                bool keepTyping = false);

}
