// SPDX-License-Identifier: GPL-3.0-or-later
// Files on disk and the journal, through the real window:
//  (a) following a growing log: a 64 MB file open in the window grows by
//      100 KB ten times a second, written by another process, for 5 s.
//      Measured: the window's CPU time over that span (target: under 25 % of
//      one core), the longest stall of its event loop (target: under 100 ms),
//      and that the tab ends with exactly the file's bytes;
//  (b) typing at the end of that file with the tab's journal against a tab
//      whose journal cannot be made (target: at most 1.5 times the time);
//  (c) a storm: a shell rewrites a small open file 500 times as fast as it
//      can. Measured: the longest stall of the event loop meanwhile (target:
//      under 100 ms) and the looks at the files it costs (target: one per
//      interval of the watch, 50 ms, and one more), and that the tab ends with
//      the last text.
// Prints the figures and PASS or FAIL for each target; exits 1 on a failure.
#include "benchsupport.h"
#include "app/settings.h"
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "mainwindow/features.h"
#include "filewatch/filewatch.h"
#include "crashrecovery/recoverycommands.h"
#include "core/tabslots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <climits>
#include <cstdio>

using namespace bench;

namespace {

constexpr char WriterVariable[] = "TQ_FOLLOW_WRITER";
constexpr qint64 logBytes = 64LL << 20;
constexpr int appendBytes = 100 * 1024;
constexpr int appends = 50;
constexpr int intervalMs = 100;

QByteArray logLines(qint64 bytes, int& n)
{
    QByteArray out;
    out.reserve(bytes + 100);
    while (out.size() < bytes)
        out += "2026-12-22 08:00:00.000 INFO request " + QByteArray::number(++n) + " served in 12 ms\n";
    return out;
}

// The other process: appends to the log as a logging program does.
int runWriter(const QString& path)
{
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return 2;
    int n = 1000000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < appends; ++i) {
        const QByteArray chunk = logLines(appendBytes, n);
        if (log.write(chunk) != chunk.size())
            return 3;
        const qint64 next = qint64(i + 1) * intervalMs;
        if (clock.elapsed() < next)
            QThread::msleep(unsigned(next - clock.elapsed()));
    }
    return 0;
}

// The event loop's pulse: the longest gap between ticks of a 10 ms timer.
class Pulse {
public:
    explicit Pulse(QObject* context)
    {
        QObject::connect(&ticker_, &QTimer::timeout, context, [this] { longestGap_ = qMax(longestGap_, clock_.restart()); });
    }
    void start()
    {
        clock_.start();
        ticker_.start(10);
    }
    void stop() { ticker_.stop(); }
    qint64 longestGap() const { return longestGap_; }

private:
    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 longestGap_ = 0;
};

// Starts program and runs the event loop until it ends, taking the pulse meanwhile.
void runWhile(QProcess& process, const QString& program, const QStringList& arguments, Pulse& pulse)
{
    pulse.start();
    QEventLoop running;
    QObject::connect(&process, &QProcess::finished, &running, &QEventLoop::quit);
    process.start(program, arguments);
    if (process.waitForStarted(10000))
        running.exec();
    pulse.stop();
}

// (c) Every write notifies; the watch looks once per interval however many come.
bool measureStorm(TEditfrm& window, const PrivateHome& home)
{
    const QString path = home.file(QStringLiteral("storm.txt"));
    writeBytes(path, "0\n");
    Document& tab = window.tabs().document(3);
    if (window.features().fileCommands.OpenIntoActiveTab(tab, path, {.keepName = tab.name()}) != OpenOutcome::Loaded)
        return reportCheck("the storm's file opens", false);
    window.tabs().SelectTab(3);
    QApplication::processEvents();
    Pulse pulse(&window);
    QProcess writer;
    writer.setWorkingDirectory(home.path());
    const int checksBefore = window.features().fileWatch.checks();
    QElapsedTimer wall;
    wall.start();
    runWhile(writer, QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("i=0; while [ $i -lt 500 ]; do echo $i > storm.txt; i=$((i+1)); done")},
             pulse);
    const qint64 stormMs = wall.elapsed();
    while (tab.editor().textBytes() != QByteArrayView("499\n") && wall.elapsed() < stormMs + 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const int looks = window.features().fileWatch.checks() - checksBefore;
    const int allowed = int(wall.elapsed() / 50) + 1;
    std::printf("storm: 500 rewrites in %lld ms, the tab up to date after %lld ms, %d looks at the files\n",
                static_cast<long long>(stormMs), static_cast<long long>(wall.elapsed()), looks);
    bool ok = printFigure("longest stall of the event loop in the storm", double(pulse.longestGap()), "ms", 100.0,
                          pulse.longestGap() < 100);
    ok = printFigure("looks at the files in the storm", looks, "", allowed, looks <= allowed) && ok;
    return reportCheck("the tab ends with the last text, unmodified", tab.editor().textBytes() == QByteArrayView("499\n")
                                                                        && !tab.modified() && writer.exitCode() == 0)
           && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(WriterVariable))
        return runWriter(qEnvironmentVariable(WriterVariable));
    const PrivateHome home;
    QApplication app(argc, argv);

    const QString path = home.file(QStringLiteral("app.log"));
    {
        int n = 0;
        QFile log(path);
        if (!log.open(QIODevice::WriteOnly) || log.write(logLines(logBytes, n)) <= 0)
            return 2;
    }
    SilentPrompts prompts;
    TEditfrm window(&prompts);
    window.start({});
    window.options().trimEnds = false;
    window.show();
    Document& tab = window.tabs().document(1);
    if (window.features().fileCommands.OpenIntoActiveTab(tab, path, {.keepName = tab.name()}) != OpenOutcome::Loaded)
        return 2;
    TextEditor& editor = tab.editor();
    editor.setCaretPos({editor.paragraphCount(), INT_MAX});
    QApplication::processEvents();

    Pulse pulse(&window);
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(WriterVariable), path);
    writer.setProcessEnvironment(env);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runWhile(writer, QCoreApplication::applicationFilePath(), {}, pulse);
    const double cpu = cpuSeconds() - cpuBefore;
    const double seconds = double(wall.elapsed()) / 1000.0;
    const qint64 fileSize = QFileInfo(path).size();
    QElapsedTimer settle;
    settle.start();
    while (editor.textBytes().size() != fileSize && settle.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QFile check(path);
    const bool exact = check.open(QIODevice::ReadOnly) && editor.textBytes() == QByteArrayView(check.readAll());

    std::printf("64 MB log, +100 KB every 100 ms for %.1f s (writer exit %d): %d growths taken, %d whole reads\n",
                seconds, writer.exitCode(), window.features().fileWatch.follows(), window.features().fileWatch.reloads());
    const double load = 100.0 * cpu / seconds;
    bool ok = printFigure("CPU of the window while the log grows (% of one core)", load, "%", 25.0, load < 25.0);
    ok = printFigure("longest stall of the event loop", double(pulse.longestGap()), "ms", 100.0, pulse.longestGap() < 100) && ok;
    const bool followed = exact && editor.caretPos().line == editor.paragraphCount() && !tab.modified();
    reportCheck("the tab holds the file's bytes, caret at the end", followed);

    // (b) The same text in a second tab whose journal folder is unusable.
    const QString copy = home.file(QStringLiteral("copy.log"));
    QFile::copy(path, copy);
    Document& plain = window.tabs().document(2);
    window.tabs().SelectTab(1);
    editor.setCaretPos({editor.paragraphCount(), INT_MAX});
    const Typing typing{.runs = 5, .eventsEvery = 10};   // announcements and the journal's flushes run between keys
    const double journalled = typingNanos(editor, typing);
    const bool journalling = window.features().recoveryCommands.journal(1).isOpen();
    const QString blocked = home.file(QStringLiteral("not-a-folder"));
    QFile(blocked).open(QIODevice::WriteOnly);
    qputenv("XDG_STATE_HOME", blocked.toLocal8Bit());
    if (window.features().fileCommands.OpenIntoActiveTab(plain, copy, {.keepName = plain.name()}) != OpenOutcome::Loaded)
        return 2;
    window.tabs().SelectTab(2);
    plain.editor().setCaretPos({plain.editor().paragraphCount(), INT_MAX});
    const double bare = typingNanos(plain.editor(), typing);
    std::printf("typing at the end of %.0f MB: %.1f us a key with the journal (%s), %.1f us without (%s)\n",
                double(editor.textBytes().size()) / (1 << 20), journalled / 2000.0, journalling ? "open" : "NOT OPEN",
                bare / 2000.0, window.features().recoveryCommands.journal(2).isOpen() ? "OPEN" : "none");
    ok = printFigure("typing with the journal / without", journalled / bare, "x", 1.5, journalled / bare < 1.5)
         && journalling && ok;
    ok = measureStorm(window, home) && ok;
    return finish(ok && followed && writer.exitCode() == 0);
}
