// SPDX-License-Identifier: GPL-3.0-or-later
// Per-key cost of the real program on a real X server (Xvfb), where Qt
// paints and talks to the accessibility bus as it does on a desktop: the
// process CPU time per cursor key and per typed key with the caret at the end
// of a 64 MB, 1,000,000-line file, against the same keys at its start. Runs
// five times: with a session bus and the accessibility bus started for the
// program (accessibility switched on, as while a screen reader runs), without
// any bus, and without a bus with word wrap switched on by Ctrl+W (measured
// once the editor has wrapped the whole file, since its background wrap would
// count in the figures), and without a bus with line numbers on, without and
// with word wrap. Keys come through the X server's XTEST extension (xdotool).
//
//   build/bench/bench_display [path/to/tabquill]
//
// PASS when, in every run, a key at the end costs at most 1.5 times the same
// key at the start and at most 5 ms; exits 1 otherwise, 2 when the tools it
// needs (Xvfb, xdotool, dbus-daemon, at-spi2-core) are missing.
#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <utility>

using namespace bench;

namespace {

constexpr int keysPerRound = 200;
constexpr int rounds = 3;
constexpr double ratioLimit = 1.5;
constexpr double msLimit = 5.0;

struct Figures {
    double cursorStart = 0, cursorEnd = 0, typedStart = 0, typedEnd = 0;
};

class Session {
public:
    Session(QProcessEnvironment env, QString binary, QString file)
        : env_(std::move(env)), binary_(std::move(binary)), file_(std::move(file))
    {
    }
    ~Session() { stopProgram(program_); }

    bool start(QString& why)
    {
        if (!startProgram(program_, env_, binary_, {file_}, why))
            return false;
        window_ = focusMainWindow(env_, program_.processId());
        if (window_.isEmpty()) {
            why = QStringLiteral("the window did not appear");
            return false;
        }
        waitIdle(60000);
        // A question box would take the keys meant for the text.
        const QStringList shown = shownWindows(env_, program_.processId());
        if (shown.size() > 1) {
            why = QStringLiteral("a window besides the main one is open (%1)")
                      .arg(xdo({QStringLiteral("getwindowname"), shown.constLast()}));
            return false;
        }
        return program_.state() == QProcess::Running;
    }

    // CPU ms per key of one batch of keys, idle CPU taken off.
    double perKey(const QStringList& keys, bool typed)
    {
        const double idleRate = idleCpuRate();
        const double before = processCpuMs(program_.processId());
        QElapsedTimer clock;
        clock.start();
        QStringList arguments{typed ? QStringLiteral("type") : QStringLiteral("key"), QStringLiteral("--delay"),
                              QStringLiteral("10")};
        if (typed)
            arguments << keys.join(QString());
        else
            arguments << keys;
        xdo(arguments);
        waitIdle(120000);
        const double spent = processCpuMs(program_.processId()) - before;
        // The wait for quiet at the end is part of the clock but not of the keys.
        const double idle = idleRate * double(clock.elapsed());
        return qMax(0.0, spent - idle) / double(keys.size());
    }

    void key(const QString& combination, int quietWithinMs = 60000)
    {
        xdo({QStringLiteral("key"), combination});
        waitIdle(quietWithinMs);
    }

private:
    QString xdo(const QStringList& arguments) { return xdotool(env_, arguments); }

    // CPU ms per wall ms while nothing happens (the caret blinks).
    double idleCpuRate()
    {
        const double before = processCpuMs(program_.processId());
        QThread::msleep(1000);
        return qMax(0.0, processCpuMs(program_.processId()) - before) / 1000.0;
    }

    // Until the program has spent no more than a blink's worth in 300 ms twice running.
    void waitIdle(int timeoutMs) { (void)waitQuiet(program_.processId(), timeoutMs, {300, 20.0, 2}); }

    QProcessEnvironment env_;
    QString binary_, file_;
    QProcess program_;
    QString window_;
};

QStringList repeated(const QStringList& pattern, int count)
{
    QStringList keys;
    while (keys.size() < count)
        keys << pattern;
    return keys.mid(0, count);
}

bool measure(const QProcessEnvironment& env, const QString& binary, const QString& file, bool wrap, Figures& best,
             QString& why)
{
    best = {1e9, 1e9, 1e9, 1e9};
    Session session(env, binary, file);
    if (!session.start(why))
        return false;
    if (wrap)
        session.key(QStringLiteral("ctrl+w"), 600000);   // until the whole file is wrapped
    const QStringList downUp = repeated({QStringLiteral("Down"), QStringLiteral("Up")}, keysPerRound);
    const QStringList upDown = repeated({QStringLiteral("Up"), QStringLiteral("Down")}, keysPerRound);
    const QStringList letters = repeated({QStringLiteral("x")}, keysPerRound);
    for (int round = 0; round < rounds; ++round) {
        session.key(QStringLiteral("ctrl+Home"));
        best.cursorStart = qMin(best.cursorStart, session.perKey(downUp, false));
        best.typedStart = qMin(best.typedStart, session.perKey(letters, true));
        session.key(QStringLiteral("ctrl+End"));
        best.cursorEnd = qMin(best.cursorEnd, session.perKey(upDown, false));
        best.typedEnd = qMin(best.typedEnd, session.perKey(letters, true));
    }
    return true;
}

bool report(const char* run, const char* what, double start, double end)
{
    // Below a tenth of a millisecond the clock's ticks decide the ratio, not the program.
    const double ratio = end / qMax(start, 0.1);
    const bool pass = ratio <= ratioLimit && end <= msLimit;
    std::printf("%-14s %-12s start %7.3f ms  end %7.3f ms  ratio %5.2f (limit %.1f, %.0f ms)  %s\n", run, what, start,
                end, ratio, ratioLimit, msLimit, pass ? "PASS" : "FAIL");
    return pass;
}

// One run of the program in `env`, its figures against the limits; false when
// the run could not be made.
bool measureAndReport(const char* run, const QProcessEnvironment& env, const QString& binary, const QString& file,
                      bool& pass, bool wrap = false)
{
    Figures f;
    QString why;
    if (!measure(env, binary, file, wrap, f, why)) {
        std::printf("%s: %s\n", run, qPrintable(why));
        return false;
    }
    pass &= report(run, "cursor key", f.cursorStart, f.cursorEnd);
    pass &= report(run, "typed key", f.typedStart, f.typedEnd);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const QString binary = programToMeasure(
        arguments, {QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
    if (binary.isEmpty())
        return 2;
    const QString launcher = tool(QStringLiteral("at-spi-bus-launcher"));
    if (launcher.isEmpty()) {
        std::printf("at-spi-bus-launcher is not installed (scripts/deps.sh installs at-spi2-core)\n");
        return 2;
    }

    // A private home, so that neither the settings nor the buses are the user's.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabquill-bench-XXXXXX"));
    const QString bigFile = dir.path() + QStringLiteral("/big.txt");
    if (!writeWordLines(bigFile, bigLines, bigBytes, {.varied = true})) {
        std::printf("cannot write the test file\n");
        return 2;
    }

    QProcessEnvironment base = withHome(QProcessEnvironment::systemEnvironment(), dir.path() + QStringLiteral("/home"));
    withoutAccessibility(base);
    base.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    Daemon xvfb;
    const QString display = onXvfb(xvfb, base);
    if (display.isEmpty()) {
        std::printf("Xvfb did not start\n");
        return 2;
    }

    std::printf("Tabquill on Xvfb :%s, %d lines of %lld bytes; best of %d rounds of %d keys\n", qPrintable(display),
                bigLines, bigBytes, rounds, keysPerRound);
    bool pass = true;

    // Each run has a home of its own: the earlier run was stopped hard, and what it
    // left (a recovery journal, a workspace) would change how the program starts.

    // Without any bus: the session bus address leads nowhere, so none is started either.
    {
        QProcessEnvironment env = withHome(base, dir.path() + QStringLiteral("/home-no-bus"));
        withoutSessionBus(env, dir.path());
        if (!measureAndReport("no bus", env, binary, bigFile, pass))
            return 1;
    }
    {
        QProcessEnvironment env = withHome(base, dir.path() + QStringLiteral("/home-wrap"));
        withoutSessionBus(env, dir.path());
        if (!measureAndReport("word wrap", env, binary, bigFile, pass, true))
            return 1;
    }
    // Line numbers on (Options, Line Numbers, as the settings file keeps it), without and with word wrap.
    for (const bool wrap : {false, true}) {
        const QString home = dir.path() + (wrap ? QStringLiteral("/home-numbers-wrap") : QStringLiteral("/home-numbers"));
        QProcessEnvironment env = withHome(base, home);
        withoutSessionBus(env, dir.path());
        QDir().mkpath(home + QStringLiteral("/.config/tabquill"));
        QFile settings(home + QStringLiteral("/.config/tabquill/TABQUILL.INI"));
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[Settings]\nLineNumbers=1\n") < 0) {
            std::printf("cannot write the settings file\n");
            return 2;
        }
        settings.close();
        if (!measureAndReport(wrap ? "numbers, wrap" : "line numbers", env, binary, bigFile, pass, wrap))
            return 1;
    }

    // With a session bus and the accessibility bus, accessibility switched on.
    {
        Daemon session;
        session.process.setProcessEnvironment(base);
        session.process.start(QStringLiteral("dbus-daemon"),
                              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        const QString address = firstLine(session.process, 10000);
        if (address.isEmpty()) {
            std::printf("the session bus did not start\n");
            return 2;
        }
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        Daemon a11y;
        a11y.process.setProcessEnvironment(env);
        a11y.process.start(launcher, {QStringLiteral("--launch-immediately")});
        QElapsedTimer clock;
        clock.start();
        QString busAddress;
        while (busAddress.isEmpty() && clock.elapsed() < 10000) {
            busAddress = runTool(QStringLiteral("dbus-send"),
                             {QStringLiteral("--session"), QStringLiteral("--print-reply=literal"), QStringLiteral("--dest=org.a11y.Bus"),
                              QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus.GetAddress")},
                             env, 2000);
            if (busAddress.isEmpty())
                QThread::msleep(100);
        }
        if (busAddress.isEmpty()) {
            std::printf("the accessibility bus did not start\n");
            return 2;
        }
        // What a screen reader does when it starts.
        runTool(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--type=method_call"), QStringLiteral("--dest=org.a11y.Bus"),
             QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties.Set"),
             QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled"), QStringLiteral("variant:boolean:true")},
            env, 5000);
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env = withHome(env, dir.path() + QStringLiteral("/home-a11y"));
        if (!measureAndReport("a11y bus", env, binary, bigFile, pass))
            return 1;
        a11y.stop();
        session.stop();
    }
    return finish(pass);
}
