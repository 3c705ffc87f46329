// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchsupport.h"

#include "editor/texteditor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

// --- Test files ---------------------------------------------------------

bool writeLines(const QString& path, int count, const std::function<QByteArray(int)>& line)
{
    // Callers may keep running state in `line`: it is called once per index, in rising order, and
    // writeWordLines depends on that for its byte count and seed.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray chunk;
    for (int i = 0; i < count; ++i) {
        chunk += line(i);
        // Lines are gathered to just over 1 MiB before each write, so a million-line file needs
        // neither a write per line nor the whole text in memory.
        if (chunk.size() > (1 << 20)) {
            if (file.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    // Writes what the last flush left over. With a count of 0 this is an empty write, which
    // succeeds and leaves an empty file.
    return file.write(chunk) == chunk.size();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Builds `lines` numbered lines that add up to `bytes`, newlines included. The seed is fixed, so
// the same arguments give the same file each time. For 10 lines and 670 bytes, the first share is
// 670 / 10 = 67: 66 characters and a newline, and the other nine come out the same.
bool writeWordLines(const QString& path, int lines, qint64 bytes, WordLines shape)
{
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta",
                                        "eta", "theta", "iota", "kappa", "lambda", "mu"};
    qint64 written = 0;
    quint32 seed = 12345;
    return writeLines(path, lines, [&](int i) {
        // Each line takes its share of what is left, so the total comes out exact.
        const int length = int((bytes - written) / (lines - i));
        int target = length - 1;
        if (shape.varied) {
            // Shifts the length by -10 to +10. The next line's share is worked out from what was
            // really written, so the shift spreads over the lines that follow. The last line has
            // none after it and must take its exact share; a target under 8 also falls back to the
            // plain share.
            target += int(seed % 21) - 10;
            seed = seed * 1103515245u + 12345u;
            if (i == lines - 1 || target < 8)
                target = length - 1;
        }
        QByteArray line = QByteArray::number(i + 1) + ' ';
        while (line.size() < target) {
            // The 12 must match the number of words. The shift drops the seed's low bits, which
            // repeat after short cycles in a generator of this kind.
            line += words[(seed >> 8) % 12];
            line += ' ';
            seed = seed * 1103515245u + 12345u;
        }
        line.truncate(target);
        // Overwrites the last two characters with a tab and a blank instead of adding them, so the
        // line keeps its length and the total stays exact.
        if (shape.blanksEveryTenth && i % 10 == 0 && line.size() > 2) {
            line[line.size() - 1] = ' ';
            line[line.size() - 2] = '\t';
        }
        line += '\n';
        written += line.size();
        return line;
    });
}

QByteArray generatedText(qint64 bytes)
{
    QByteArray text;
    text.reserve(bytes);
    for (int n = 1; text.size() < bytes; ++n)
        text += "line " + QByteArray::number(n) + " of generated text, lorem ipsum dolor sit amet\n";
    // The loop stops at or past `bytes`; cutting to one less leaves room for a final newline. For
    // 100 bytes, two lines of 53 make 106, cut to 99, plus the newline: 100. `bytes` must be at
    // least 1.
    text.truncate(bytes - 1);
    text += '\n';
    return text;
}

// Reads the file in 1 MiB pieces and drops them, which brings its contents into the system's page
// cache. A file that can't be opened is passed over.
void readThrough(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        while (!file.read(1 << 20).isEmpty()) {
        }
}

// Blocks until cp has ended, so the figure includes starting the process as well as the copying.
double cpMilliseconds(const QString& from, const QString& to)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("cp"), {from, to});
    return timer.nsecsElapsed() / 1e6;
}

// --- Clocks -------------------------------------------------------------

double median(std::vector<double> values)
{
    // Sorts its own copy, so the caller's order stays. Nine values give index 4, the middle one;
    // an even count gives the upper of the two middle ones. There must be at least one value.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Returns the fastest run's time per key. One key is an x and the Backspace that takes it out
// again, with both callbacks and any event processing inside the clock; the text therefore doesn't
// grow over the runs. 300 keys in 3 ms give 10,000 ns. `how.keys` must be above 0.
double typingNanos(TextEditor& editor, const Typing& how)
{
    double best = 1e18;
    for (int run = 0; run < how.runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < how.keys; ++i) {
            QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&editor, &x);
            if (how.afterChar)
                how.afterChar();
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(&editor, &back);
            if (how.afterBackspace)
                how.afterBackspace();
            // With 10 the events run after keys 0, 10, 20 and so on; 0 turns this off and keeps
            // the remainder from dividing by zero.
            if (how.eventsEvery > 0 && i % how.eventsEvery == 0)
                QApplication::processEvents();
        }
        best = std::min(best, double(timer.nsecsElapsed()) / how.keys);
    }
    return best;
}

double cpuSeconds()
{
    rusage usage{};
    // Counts user and system time of all threads of this process, but not of child processes.
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double processCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold blanks; the fields count from its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // The list starts at the state, the third field of the line, so indexes 11 and 12 are user and
    // system time in clock ticks. At 100 ticks a second, 250 ticks are 2,500 ms.
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// `field` must include its colon, as in "VmRSS:", because the number is taken as the first word
// after it. The kernel gives kB: 2048 becomes 2,097,152 bytes. A pid of 0 means this process; -1
// means no such process or field.
qint64 statusBytes(const char* field, qint64 pid)
{
    QFile status(pid == 0 ? QStringLiteral("/proc/self/status") : QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// --- Setting up ---------------------------------------------------------

void offscreenUnlessSet()
{
    // Must run before the QApplication is made, which picks its platform then. A platform already
    // set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures show as they come, also when stopped early
}

namespace {
// A folder only its owner may enter, as a runtime folder must be.
void makePrivateFolder(const QString& path)
{
    // The permissions are set in a separate step, so a folder that was already there gets them
    // too.
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
}

// Changes this process's own environment, which child processes inherit. It has to be made before
// the QApplication, so that the platform, folders and locale are in place when Qt starts.
PrivateHome::PrivateHome()
    : dir_(QDir::tempPath() + QStringLiteral("/tabquill-bench-XXXXXX"))
{
    offscreenUnlessSet();
    if (!dir_.isValid()) {
        std::fprintf(stderr, "cannot make a temporary home: %s\n", qPrintable(dir_.errorString()));
        std::exit(2);
    }
    const QString runtime = file(QStringLiteral("runtime"));
    makePrivateFolder(runtime);
    qputenv("HOME", path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", file(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", file(QStringLiteral("state")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // The program under test speaks English: dialogs are found by their titles.
    qunsetenv("LANGUAGE");
    // LC_ALL outranks LC_MESSAGES, so if set it must change too. If it is unset it stays so, and
    // the other locale categories keep the user's values.
    if (qEnvironmentVariableIsSet("LC_ALL"))
        qputenv("LC_ALL", "C.UTF-8");
    qputenv("LC_MESSAGES", "C.UTF-8");
}

// Works on a copy: only a child given the result sees the new home. bench_startup passes a
// different folder for each run, so no child finds settings left by an earlier one.
QProcessEnvironment withHome(QProcessEnvironment env, const QString& home)
{
    QDir().mkpath(home + QStringLiteral("/.config"));
    makePrivateFolder(home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    return env;
}

void settle()
{
    // Several turns, because handling one event may post others. The count is fixed, so idle work
    // can still be going on afterwards: bench_wrap expects the editor to be wrapping after this
    // returns.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void caretToEnd(TextEditor& editor)
{
    // Paragraphs and columns count from 1, so the place after the last character is the length
    // plus 1: column 6 after five characters, column 1 in an empty paragraph.
    const int last = editor.paragraphCount();
    editor.setCaretPos({last, editor.paragraphLength(last) + 1});
}

std::optional<QString> SilentPrompts::askValue(const QString&, const QString&, const QStringList&, const QString&)
{
    // Answers come in the order they were queued, whatever is asked, so a benchmark must queue a
    // value before it runs the command that asks for it.
    if (values.empty())
        return std::nullopt;
    const QString value = values.front();
    values.pop_front();
    return value;
}

// --- Figures ------------------------------------------------------------

bool printFigure(const char* what, double value, const char* unit, double limit, bool pass)
{
    std::printf("%-58s %10.3f %-3s (limit %.3f)  %s\n", what, value, unit, limit, pass ? "PASS" : "FAIL");
    return pass;
}

bool report(const char* what, double value, double limit, const char* unit)
{
    // A value equal to the limit passes. The result is returned as well as printed, so that
    // callers can gather it with `&=`.
    return printFigure(what, value, unit, limit, value <= limit);
}

bool reportVersus(const char* what, double oursMs, double theirsMs, double limit)
{
    const double ratio = theirsMs > 0 ? oursMs / theirsMs : 0;
    const bool pass = ratio <= limit;
    std::printf("%-58s %9.1f ms vs %9.1f ms  ratio %.2f (limit %.1f)  %s\n", what, oursMs, theirsMs, ratio, limit,
                pass ? "PASS" : "FAIL");
    return pass;
}

bool reportCheck(const char* what, bool pass)
{
    std::printf("%-58s %10s                    %s\n", what, pass ? "yes" : "no", pass ? "PASS" : "FAIL");
    return pass;
}

int finish(bool ok)
{
    // The result is the exit status: 1 means a missed target, while the benchmarks use 2 for a
    // setup that failed.
    std::printf("%s\n", ok ? "ALL PASS" : "SOME FAILED");
    return ok ? 0 : 1;
}

// --- Helper processes ---------------------------------------------------

QString tool(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    // Helpers such as the accessibility bus programs are often installed outside PATH, so these
    // folders are tried second. The path stays empty if neither search finds it.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/libexec"),
                                                     QStringLiteral("/usr/lib/at-spi2-core")});
    return path;
}

QString runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // The outcome isn't reported: after a timeout or a failed start the caller gets whatever was
    // printed so far, perhaps nothing. A tool still running is killed when `process` goes out of
    // scope.
    process.waitForFinished(timeoutMs);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Succeeds once `quiet.steps` periods in a row used little CPU time and `done`, if given, agrees.
// `alive` tells an ended process from a quiet one: processCpuMs gives -1 for a pid that is gone,
// and the unchanged figure would count as calm.
bool waitQuiet(qint64 pid, int timeoutMs, const Quiet& quiet, const std::function<bool()>& done,
               const std::function<bool()>& alive)
{
    QElapsedTimer clock;
    clock.start();
    int calm = 0;
    double last = processCpuMs(pid);
    while (clock.elapsed() < timeoutMs && (!alive || alive())) {
        QThread::msleep(quiet.periodMs);
        const double now = processCpuMs(pid);
        // One busy period starts the count again. With a limit of 10 ms, readings of 100, 105, 130
        // and 132 give counts of 1, 0 and 1.
        calm = now - last <= quiet.quietCpuMs ? calm + 1 : 0;
        last = now;
        if (calm >= quiet.steps && (!done || done()))
            return true;
    }
    return false;
}

bool startProgram(QProcess& process, const QProcessEnvironment& env, const QString& binary,
                  const QStringList& arguments, QString& why)
{
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(binary, arguments);
    if (process.waitForStarted(10000))
        return true;
    why = QStringLiteral("the program did not start");
    return false;
}

void stopProgram(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Ends the program at once, without the chance to react that Daemon::stop gives; the wait then
    // collects the ended process.
    process.kill();
    process.waitForFinished(3000);
}

QString programUnderTest(QStringList& arguments)
{
    // Takes the first argument out of the list only if it names an existing file, so what remains
    // is the benchmark's own options.
    if (!arguments.isEmpty() && QFileInfo(arguments.front()).isFile())
        return arguments.takeFirst();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tabquill");
}

void Daemon::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Asks first, so that a server can clean up after itself, and kills only if it is still
    // running after 3 seconds.
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

QString firstLine(QProcess& process, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Waits for a whole line, since output may arrive in pieces. On a timeout the result is what
    // has come so far, or empty.
    while (!process.canReadLine() && clock.elapsed() < timeoutMs)
        process.waitForReadyRead(100);
    return QString::fromUtf8(process.readLine()).trimmed();
}

QString startXvfb(Daemon& xvfb)
{
    if (tool(QStringLiteral("Xvfb")).isEmpty())
        return {};
    // With `-displayfd 1` the server picks a free display itself and writes its number to standard
    // output once it is ready. Reading that line gives both the number and the moment clients can
    // connect.
    xvfb.process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
    return firstLine(xvfb.process, 20000);
}

// --- The real program on an X server ----------------------------------

QString programToMeasure(QStringList& arguments, const QStringList& tools)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures show as they come, also when stopped early
    // Removes the program's path from `arguments` even if a check below fails. An empty result
    // means that the reason has already been printed.
    const QString binary = programUnderTest(arguments);
    for (const QString& needed : tools) {
        if (tool(needed).isEmpty()) {
            std::printf("%s is not installed (scripts/deps.sh installs it)\n", qPrintable(needed));
            return {};
        }
    }
    if (!QFileInfo(binary).isExecutable()) {
        std::printf("no program at %s\n", qPrintable(binary));
        return {};
    }
    return binary;
}

void useDisplay(QProcessEnvironment& env, const QString& display)
{
    // Set outright, because offscreenUnlessSet may have put "offscreen" into the environment this
    // one was copied from. The display comes as a bare number: "99" becomes ":99".
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
}

QString onXvfb(Daemon& xvfb, QProcessEnvironment& env)
{
    const QString display = startXvfb(xvfb);
    if (!display.isEmpty())
        useDisplay(env, display);
    return display;
}

void withoutAccessibility(QProcessEnvironment& env)
{
    for (const char* name : {"QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "AT_SPI_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
}

void withoutSessionBus(QProcessEnvironment& env, const QString& folder)
{
    // Names a socket that isn't there, so connecting fails. With the variable merely removed, a
    // client could still find a bus by the default rules.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=%1/no-bus").arg(folder));
}

QString xdotool(const QProcessEnvironment& env, const QStringList& arguments, int timeoutMs)
{
    return runTool(QStringLiteral("xdotool"), arguments, env, timeoutMs);
}

QString focusMainWindow(const QProcessEnvironment& env, qint64 pid)
{
    // `--sync` makes the search wait until a matching window is shown. Several may match, one id
    // to a line, and the first is used; with none, no focus is set and the result is empty.
    const QString window = xdotool(env, {QStringLiteral("search"), QStringLiteral("--sync"),
                                         QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(pid), QStringLiteral("--name"), QStringLiteral("Tabquill")})
                               .section(QLatin1Char('\n'), 0, 0);
    if (!window.isEmpty())
        xdotool(env, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    return window;
}

QStringList shownWindows(const QProcessEnvironment& env, qint64 pid)
{
    // The name is a pattern, and "." matches any title that isn't empty. There is no `--sync`, so
    // it reports the present state; skipping empty parts makes no output an empty list, not a list
    // with one empty id.
    return xdotool(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                         QString::number(pid), QStringLiteral("--name"), QStringLiteral(".")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace bench
