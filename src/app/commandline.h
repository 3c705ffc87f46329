// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line, read before any GUI object exists: options, the print
// switch and the file names, made absolute against the working directory of
// the copy that was started.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One file to open, and whether "/P" came before it.
struct OpenRequest {
    bool print = false;
    QString fileName;   // never empty
};

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, BadUsage };
    Action action = Action::Run;
    // Absolute names in the order given; empty names and refused ones are left out.
    QList<OpenRequest> files;
    // One line each for standard error: names that were refused, and for
    // BadUsage what was wrong.
    QStringList notes;
};

// arguments without the program name, as the raw bytes of argv; workingDir
// the raw bytes of the current directory (empty when it is unknown).
// Options end at "--". "/P" (any case), "-p" and "--print" ask for the
// argument after them to be printed, wherever they stand before "--"; so does
// an argument starting with "/P " for the name in it. "file://" URLs name
// local files; other URLs are refused with a note.
[[nodiscard]] CommandLine parseCommandLine(const QList<QByteArray>& arguments, const QByteArray& workingDir);

// The text of --help, and the one line that goes with a bad option.
QString usageText();
QString usageLine();
// What --version prints: the version, the copyright and the licence.
QString versionText();

// The name as shown in a message: printable text as it is, every byte that is
// no valid UTF-8 as \xNN, control characters escaped too.
QString escapedName(const QByteArray& name);

// What the running copy gets (read back by parseOpenRequestPayload): "" only
// raises it; one file goes as its name, or "/P", a blank and the name; several
// go as PayloadHeader and a line for each, in the same form, with "\\" and
// "\n" standing for a backslash and a line break in a name.
inline constexpr char PayloadHeader[] = "TABQUILL FILES";
QString handOffPayload(const CommandLine& commandLine);
// The same request as the argument list the main window's start-up reads:
// each name, with "/P" before those to print.
QStringList startArguments(const CommandLine& commandLine);
