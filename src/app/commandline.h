#pragma once
// The command line, read before any GUI object exists: options, the print
// switch and the file names, made absolute against the working directory of
// the copy that was started.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, BadUsage };
    Action action = Action::Run;
    bool print = false;
    // Absolute names in the order given; empty names and refused ones are left out.
    QStringList files;
    // One line each for standard error: names that were refused, and for
    // BadUsage what was wrong.
    QStringList notes;
};

// arguments without the program name, as the raw bytes of argv; workingDir
// the raw bytes of the current directory (empty when it is unknown).
// Options end at "--"; "/P" (any case), "-p" and "--print" ask for printing,
// and so does an argument starting with "/P " (switch and name in one).
[[nodiscard]] CommandLine parseCommandLine(const QList<QByteArray>& arguments, const QByteArray& workingDir);

// The text of --help, and the one line that goes with a bad option.
QString usageText();
QString usageLine();

// The name as shown in a message: printable text as it is, every byte that is
// no valid UTF-8 as \xNN, control characters escaped too.
QString escapedName(const QByteArray& name);

// What the running copy gets: "" (only raise it), the first file, or "/P",
// a blank and the first file.
QString handOffPayload(const CommandLine& commandLine);
// The same request as the argument list the main window's start-up reads.
QStringList startArguments(const CommandLine& commandLine);
