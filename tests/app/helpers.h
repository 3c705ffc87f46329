// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers that the app tests start as processes of their own: this test
// executable run again with TABQUILL_TEST_HELPER naming the part to play.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace helper {

constexpr char Variable[] = "TABQUILL_TEST_HELPER";

// A further copy of the editor: forwards TQ_PAYLOAD or, when it becomes the
// running copy, serves TQ_SERVE requests, printing "tq-ready" once listening
// and "tq-raise" / "tq-open:<payload>" per request. TQ_RUNTIME is its
// XDG_RUNTIME_DIR; TQ_FD_SLACK, when set, lowers its descriptor limit to that
// many above what it has open. Exit code: Forwarded or Running.
constexpr char Instance[] = "instance";
constexpr int Forwarded = 0;
constexpr int Running = 3;

// Reads the settings file TQ_INI and tries one write; prints "kept=0|1",
// "problem:<text>" and "write=ok|threw|memory".
constexpr char IniReader[] = "ini-reader";

// Loads the catalogues of the language this process's environment names
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) as the program does at start; prints
// "language=<code>" (empty for English) and "file=<the File menu's caption>".
constexpr char Language[] = "language";

// Runs the named helper; called from main before any test starts.
int run(const char* name);

// The environment for a helper of that name, based on this process's.
QProcessEnvironment environment(const char* name);

}
