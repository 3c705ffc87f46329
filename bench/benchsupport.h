// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: test files, clocks, a private home, prompts that
// ask nothing, the figure lines with PASS or FAIL, and helper processes.
#pragma once

#include "app/prompts.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

class TextEditor;

namespace bench {

// The big file most targets are set on.
constexpr int bigLines = 1000000;
constexpr qint64 bigBytes = 64LL * 1024 * 1024;

// --- Test files ---------------------------------------------------------

// Writes `count` lines, line(i) for i from 0, each with its own '\n'.
bool writeLines(const QString& path, int count, const std::function<QByteArray(int)>& line);
bool writeBytes(const QString& path, const QByteArray& bytes);

// Numbered lines of words, to exactly `bytes`, all about the same length.
struct WordLines {
    bool varied = false;             // lengths spread by up to 10 either way
    bool blanksEveryTenth = false;   // a tab and a blank end every tenth line
};
bool writeWordLines(const QString& path, int lines, qint64 bytes, WordLines shape = {});

// "line N of generated text, ..." to exactly `bytes`, ending in '\n'.
QByteArray generatedText(qint64 bytes);

void readThrough(const QString& path);   // warms the page cache
double cpMilliseconds(const QString& from, const QString& to);

// --- Clocks -------------------------------------------------------------

double median(std::vector<double> values);

// Best wall time of `rounds` runs, in seconds.
template <typename F>
double bestSeconds(int rounds, F&& run)
{
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        run();
        best = std::min(best, clock.nsecsElapsed() / 1e9);
    }
    return best;
}

// Best time of typing a character and taking it back with Backspace, in ns
// per pair; the hooks run after each of the two keys.
struct Typing {
    int keys = 2000;
    int runs = 3;
    int eventsEvery = 0;   // let the event loop run after every n-th pair; 0: never
    std::function<void()> afterChar = {};
    std::function<void()> afterBackspace = {};
};
double typingNanos(TextEditor& editor, const Typing& how = {});

double cpuSeconds();              // user plus system time of this process
double processCpuMs(qint64 pid);  // the same of another process, all its threads
// A size field of a process's /proc/<pid>/status ("VmRSS:"); pid 0 is this one.
qint64 statusBytes(const char* field, qint64 pid = 0);
inline qint64 residentBytes() { return statusBytes("VmRSS:"); }

// --- Setting up ---------------------------------------------------------

// Run offscreen unless QT_QPA_PLATFORM says otherwise; before the QApplication.
void offscreenUnlessSet();

// A temporary home of this process's own, so that neither settings nor
// journals nor the single instance's socket are the user's. Made before the
// QApplication; sets HOME, the XDG folders and offscreen unless set. Exits
// with 2 when the folder cannot be made.
class PrivateHome {
public:
    PrivateHome();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir dir_;
};

// `env` with a home at `home` and the XDG folders under it, the runtime
// folder too: a copy started with it hands its file to no other copy (the
// user's, another benchmark's) and takes none from one.
QProcessEnvironment withHome(QProcessEnvironment env, const QString& home);

void settle();                      // a few turns of the event loop
void caretToEnd(TextEditor& editor);

// Cancels every question; askValue takes its answers from `values`.
class SilentPrompts : public Prompts {
public:
    std::deque<QString> values;
    Answer message(const QString&, Icon, Buttons) override { return Answer::Cancel; }
    Answer question(const QString&, const QString&, Icon, Buttons) override { return Answer::Cancel; }
    FileDialogResult openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<QFont> chooseFont(const QFont&, bool) override { return std::nullopt; }
    std::optional<QString> askValue(const QString&, const QString&, const QStringList&, const QString&) override;
    void beep() override {}
};

// --- Figures ------------------------------------------------------------

// One figure line against its limit; returns `pass`.
bool printFigure(const char* what, double value, const char* unit, double limit, bool pass);
// Passes when value <= limit.
bool report(const char* what, double value, double limit, const char* unit = "");
// "ours ms vs theirs ms ratio r": passes when ours / theirs <= limit.
bool reportVersus(const char* what, double oursMs, double theirsMs, double limit);
// A yes-or-no check on a figure line.
bool reportCheck(const char* what, bool pass);
// The closing line; the exit code, 1 when anything failed.
int finish(bool ok);

// --- Helper processes ---------------------------------------------------

// A program on PATH, or one of the helpers the desktop keeps in libexec.
QString tool(const QString& name);

// Runs a program to its end (or the timeout); its standard output, trimmed.
QString runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                int timeoutMs = 60000);

// Waits until process pid has spent at most quietCpuMs in each of `steps`
// periods of periodMs running, and `done` (where given) holds; false at the
// timeout or once `alive` (where given) says the process ended.
struct Quiet {
    int periodMs = 250;
    double quietCpuMs = 10;
    int steps = 4;
};
bool waitQuiet(qint64 pid, int timeoutMs, const Quiet& quiet = {}, const std::function<bool()>& done = {},
               const std::function<bool()>& alive = {});

// Starts the program with its standard error passed on; false, with why, when
// it did not start. stopProgram kills it when it still runs.
bool startProgram(QProcess& process, const QProcessEnvironment& env, const QString& binary,
                  const QStringList& arguments, QString& why);
void stopProgram(QProcess& process);

// The program a benchmark of the real program runs: its first argument when
// that is a file (taken off the list), else build/tabquill beside bench/.
QString programUnderTest(QStringList& arguments);

// A helper process that lives as long as the benchmark needs it.
struct Daemon {
    QProcess process;
    ~Daemon() { stop(); }
    void stop();
};

// First line a process writes to its standard output, or "" after the timeout.
QString firstLine(QProcess& process, int timeoutMs);

// Starts a 1280 x 1024 Xvfb; its display number, or "" when it is not
// installed or did not start.
QString startXvfb(Daemon& xvfb);

// --- The real program on an X server ----------------------------------

// Figures line by line, and the program under test (programUnderTest) when
// it is there and each of `tools` is installed; else "" with why printed.
QString programToMeasure(QStringList& arguments, const QStringList& tools = {});

// env for the program on X display `display` (its number).
void useDisplay(QProcessEnvironment& env, const QString& display);
// Starts an Xvfb and points env at it; its display number, or "" (env unchanged).
QString onXvfb(Daemon& xvfb, QProcessEnvironment& env);
// env without the user's switches that turn Qt's accessibility on.
void withoutAccessibility(QProcessEnvironment& env);
// A session bus address that leads nowhere in folder, so that none is started either.
void withoutSessionBus(QProcessEnvironment& env, const QString& folder);

// xdotool run with env (its DISPLAY); its output, trimmed.
QString xdotool(const QProcessEnvironment& env, const QStringList& arguments, int timeoutMs = 60000);
// The main window of process pid once it is shown, focused; "" when none came.
QString focusMainWindow(const QProcessEnvironment& env, qint64 pid);
// The windows process pid shows, the main one first.
QStringList shownWindows(const QProcessEnvironment& env, qint64 pid);

}  // namespace bench
