// SPDX-License-Identifier: GPL-3.0-or-later
// What a user feels: the real program on a real X server (Xvfb), worked with
// real keys (xdotool) through its menus and dialogs, as someone at the
// keyboard would. For each action the benchmark reports the longest stall of
// the program's event loop, timed from outside: a second connection to the X
// server asks the program for the clipboard's targets again and again and
// times each answer.
// It also reports the CPU the program spent and how long it took until the
// program was idle again.
//
// Actions: open (typed into the Open dialog), Ctrl+End, Ctrl+Home, PgDn x20,
// Go To 500000, Find Next that finds nothing, Replace All of 100,000, Sort of a
// block of about 32K, Ctrl+S, Print into a PDF, and the whole file highlighted
// from its end (Shift+Ctrl+Home) and a key with that highlight; in a second run
// the same with word wrap on (switched on by Ctrl+W; with the whole file
// highlighted switched off and on again; the file then closed and opened
// again with wrap on from its record). Three files: 64 MB of 1,000,000 lines,
// 1000 lines of 10,000 characters, and one line of 1,000,000 bytes.
//
//   build/bench/bench_feel [path/to/tabquill] [64mb|long|line]...
//
// PASS when no stall passes 100 ms. Open, save, Replace All and print show
// their progress: for them the figure is the same, and the window must answer
// (and so repaint) within it too. Exits 1 on a failure, 2 when Xvfb or
// xdotool is missing.
#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace bench;

namespace {

constexpr double stallLimitMs = 100;
constexpr int quietCpuMs = 10;        // CPU per 200 ms that counts as idle (the caret blinks)
constexpr int actionTimeoutMs = 60000;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --- The stall meter --------------------------------------------------------

// Asks the program for the clipboard's targets over a connection of its own,
// again and again, and keeps the time of every answer. Qt answers selection
// requests on its GUI thread, in the event loop, also while a progress
// display keeps user input waiting; the program must own the clipboard.
class StallMeter {
public:
    ~StallMeter() { stop(); }

    bool start(const QString& display)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.toLatin1().constData(), &screenNumber);
        if (!connection_ || xcb_connection_has_error(connection_))
            return false;
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        requestor_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, requestor_, it.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom("CLIPBOARD");
        targets_ = atom("TARGETS");
        property_ = atom("TABQUILL_FEEL");
        xcb_flush(connection_);
        // The first answer tells whether the program owns the clipboard.
        ask();
        if (!answered() || !owned_) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return false;
        }
        running_ = true;
        thread_ = std::thread([this] { run(); });
        return true;
    }

    void stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
    }

    // The longest time within [from, to] that a request waited for its answer, in ms.
    double longestStallMs(qint64 from, qint64 to)
    {
        std::lock_guard lock(mutex_);
        qint64 worst = 0;
        for (const Sample& s : samples_) {
            const qint64 answered = s.answered < 0 ? to : s.answered;
            if (answered < from || s.sent > to)
                continue;
            worst = std::max(worst, std::min(answered, to) - std::max(s.sent, from));
        }
        return double(worst) / 1e6;
    }

    // Whether the program answers now: no request has waited 200 ms.
    bool answering()
    {
        std::lock_guard lock(mutex_);
        return samples_.empty() || samples_.back().answered >= 0 || nowNs() - samples_.back().sent < 200'000'000;
    }

private:
    struct Sample {
        qint64 sent = 0;
        qint64 answered = -1;
    };

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    void ask()
    {
        xcb_convert_selection(connection_, requestor_, clipboard_, targets_, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    // Whether the answer came (within 60 s, or before the meter was stopped).
    bool answered()
    {
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        const qint64 until = nowNs() + 60'000'000'000LL;
        while (nowNs() < until && (running_ || !thread_.joinable())) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool answer = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
                if (answer)
                    owned_ = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property != XCB_ATOM_NONE;
                std::free(event);
                if (answer) {
                    xcb_delete_property(connection_, requestor_, property_);
                    return true;
                }
            }
            if (xcb_connection_has_error(connection_))
                return false;
            ::poll(&fd, 1, 20);
        }
        return false;
    }

    void run()
    {
        while (running_) {
            {
                std::lock_guard lock(mutex_);
                samples_.push_back({nowNs(), -1});
            }
            ask();
            const bool done = answered();
            {
                std::lock_guard lock(mutex_);
                if (done)
                    samples_.back().answered = nowNs();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t requestor_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, property_ = 0;
    bool owned_ = false;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Sample> samples_;
};

// --- The test files -----------------------------------------------------------

// "line NNNNNNN " and words, `length` bytes before its '\n', holding "target"
// `targets` times and never "zebra".
QByteArray wordLine(int number, int length, int targets)
{
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "eta", "theta", "iota",
                                        "kappa", "lambda", "mu", "nu", "omicron", "rho", "sigma", "tau"};
    QByteArray line = "line " + QByteArray::number(number).rightJustified(7, '0') + ' ';
    const int unit = targets > 0 ? std::max(7, (length - int(line.size())) / targets) : length;
    quint32 seed = quint32(number) * 2654435761u;
    for (int t = 0; t < targets; ++t) {
        const qsizetype end = line.size() + unit;
        line += "target ";
        while (line.size() < end) {
            line += words[(seed >> 7) % 16];
            line += ' ';
            seed = seed * 1103515245u + 12345u;
        }
        line.truncate(end);
        if (!line.endsWith(' '))
            line[line.size() - 1] = ' ';
    }
    while (line.size() < length) {
        line += words[(seed >> 7) % 16];
        line += ' ';
        seed = seed * 1103515245u + 12345u;
    }
    line.truncate(length);
    while (line.endsWith("targe") || line.endsWith("targ") || line.endsWith("tar"))
        line.chop(1);
    return line + '\n';
}

struct TestFile {
    const char* key;
    const char* what;
    int lines;
    int length;               // bytes of a line before its '\n'
    int targetsPerLine;       // 0 with targetEvery
    int targetEvery;          // one "target" on every n-th line
    int sortFrom;             // the first line of the block Sort gets, to the end
};

const TestFile files[] = {
    {"64mb", "64 MB, 1,000,000 lines", bigLines, 66, 0, 10, bigLines - 449},
    {"long", "1000 lines of 10,000 characters", 1000, 10000, 100, 0, 998},
    {"line", "one line of 1,000,000 bytes", 1, 1000000, 100000, 0, 1},
};

bool writeTestFile(const QString& path, const TestFile& f)
{
    return writeLines(path, f.lines, [&](int i) {
        const int targets = f.targetEvery > 0 ? (i % f.targetEvery == f.targetEvery / 2 ? 1 : 0) : f.targetsPerLine;
        return wordLine(i + 1, f.length, targets);
    });
}

// --- The program and its windows ------------------------------------------------

struct Figure {
    QString action;
    double stallMs = 0;
    double cpuMs = 0;
    double wallMs = 0;
    bool covered = false;   // a progress display covers it
    bool finished = true;
    bool busy = false;      // done, but the program was not idle by the timeout (a background wrap)
    QString open;           // windows still open when it was not done
};

class Program {
public:
    Program(QProcessEnvironment env, QString binary, QString display)
        : env_(std::move(env)), binary_(std::move(binary)), display_(std::move(display))
    {
    }
    ~Program()
    {
        meter_.stop();
        stopProgram(process_);
    }

    bool start(QString& why)
    {
        if (!startProgram(process_, env_, binary_, {}, why))
            return false;
        window_ = focusMainWindow(env_, process_.processId());
        if (window_.isEmpty()) {
            why = QStringLiteral("the window did not appear");
            return false;
        }
        waitQuiet(30000);
        if (windows().size() != 1) {
            why = QStringLiteral("a window besides the main one is open");
            return false;
        }
        // The program owns the clipboard from here on: a character copied and
        // its typing undone, so that the tab stays unmodified.
        type(QStringLiteral("x"));
        keys({QStringLiteral("shift+Left"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+z")});
        waitQuiet(10000);
        if (!meter_.start(display_)) {
            why = QStringLiteral("no answer to a clipboard request");
            return false;
        }
        return true;
    }

    bool running() const { return process_.state() == QProcess::Running; }

    void keys(const QStringList& names) { xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + names); }
    void type(const QString& text) { xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}); }

    // The program's shown windows besides none: the main one first.
    QStringList windows() { return shownWindows(env_, process_.processId()); }
    QString title(const QString& window) { return xdo({QStringLiteral("getwindowname"), window}); }

    // Until a window other than the main one is shown (and, with a title, has it).
    bool waitDialog(int timeoutMs = 30000, const QString& named = QString())
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            for (const QString& w : windows())
                if (w != window_ && (named.isEmpty() || title(w) == named))
                    return true;
            QThread::msleep(50);
        }
        return false;
    }
    // Until no window of that title is shown.
    bool waitGone(const QString& named, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        const auto shown = [&] {
            for (const QString& w : windows())
                if (w != window_ && title(w) == named)
                    return true;
            return false;
        };
        while (clock.elapsed() < timeoutMs && shown())
            QThread::msleep(50);
        return !shown();
    }
    bool waitNoDialog(int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && windows().size() > 1)
            QThread::msleep(50);
        return windows().size() <= 1;
    }
    // Closes whatever boxes are open with their default button.
    void closeDialogs()
    {
        for (int i = 0; i < 5 && windows().size() > 1; ++i) {
            keys({QStringLiteral("Return")});
            waitNoDialog(3000);
        }
    }

    // Until the program has spent almost nothing for 400 ms; false at the timeout.
    bool waitQuiet(int timeoutMs, const std::function<bool()>& done = {})
    {
        return bench::waitQuiet(process_.processId(), timeoutMs, {200, quietCpuMs, 2}, done);
    }

    double cpuMs() { return processCpuMs(process_.processId()); }

    // With word wrap on the control goes on wrapping in the background: the
    // next action does not wait for it, as a user would not.
    void setBackgroundWork(bool expected)
    {
        settleMs = expected ? 2000 : 15000;
        busyMs = expected ? 5000 : actionTimeoutMs * 5;
    }
    int settleMs = 15000;
    int busyMs = actionTimeoutMs * 5;

    // One action: `prepare` is not measured; `trigger` is, until the program
    // is quiet again and `done` holds.
    Figure act(const QString& name, bool covered, const std::function<void()>& prepare,
               const std::function<void()>& trigger, const std::function<bool()>& done = {},
               int timeoutMs = actionTimeoutMs)
    {
        // A box the action before left open (late, behind a frozen window) goes first.
        closeDialogs();
        if (prepare)
            prepare();
        waitQuiet(settleMs);
        // What the preparation froze is not the action's.
        QElapsedTimer thawing;
        thawing.start();
        while (!meter_.answering() && thawing.elapsed() < timeoutMs)
            QThread::msleep(50);
        Figure f;
        f.action = name;
        f.covered = covered;
        const double cpu = cpuMs();
        const qint64 start = nowNs();
        trigger();
        f.finished = waitQuiet(covered ? timeoutMs : qMin(timeoutMs, busyMs), done);
        // A frozen window is waited out, so that its whole stall is measured.
        QElapsedTimer frozen;
        frozen.start();
        while (!f.finished && !meter_.answering() && frozen.elapsed() < timeoutMs)
            QThread::msleep(50);
        if (!f.finished && (!done || done())) {
            f.finished = true;
            f.busy = true;
        }
        if (!f.finished)
            for (const QString& w : windows())
                f.open += QLatin1Char('"') + title(w) + QStringLiteral("\" ");
        const qint64 end = nowNs();
        f.cpuMs = cpuMs() - cpu;
        f.wallMs = double(end - start) / 1e6;
        f.stallMs = meter_.longestStallMs(start, end);
        closeDialogs();
        return f;
    }

private:
    QString xdo(const QStringList& arguments) { return xdotool(env_, arguments); }

    QProcessEnvironment env_;
    QString binary_, display_;
    QProcess process_;
    QString window_;
    StallMeter meter_;
};

// --- The actions ----------------------------------------------------------------

std::vector<Figure> measureFile(const QProcessEnvironment& env, const QString& binary, const QString& display,
                                const QString& path, const TestFile& file, bool wrap, const QString& home,
                                QString& why)
{
    std::vector<Figure> figures;
    Program p(env, binary, QLatin1Char(':') + display);
    if (!p.start(why))
        return figures;
    const auto add = [&](Figure f) {
        std::printf("    %-22s stall %7.1f ms  cpu %8.0f ms  wall %8.0f ms%s%s\n", qPrintable(f.action), f.stallMs,
                    f.cpuMs, f.wallMs, f.busy ? "  (background work went on)" : "",
                    f.finished ? "" : qPrintable(QStringLiteral("  (not done; open: %1)").arg(f.open)));
        figures.push_back(std::move(f));
    };
    const auto noDialog = [&] { return p.windows().size() <= 1; };
    const auto withDialog = [&] { return p.windows().size() > 1; };
    const auto open = [&](const QString& name) {
        return p.act(name, true,
                     [&] {
                         p.keys({QStringLiteral("ctrl+o")});
                         p.waitDialog(30000, QStringLiteral("Open file(s)"));
                         p.keys({QStringLiteral("ctrl+a")});
                         p.type(path);
                     },
                     [&] { p.keys({QStringLiteral("Return")}); }, noDialog);
    };
    // Go To with a number or a line's start, typed into its dialog.
    const auto goTo = [&](const QString& typed) {
        p.keys({QStringLiteral("ctrl+g")});
        p.waitDialog(30000, QStringLiteral("Go To Line"));
        p.keys({QStringLiteral("ctrl+a")});
        p.type(typed);
    };
    const auto returnKey = [&] { p.keys({QStringLiteral("Return")}); };
    const auto keyAction = [&](const QString& name, const QString& key) {
        return p.act(name, false, {}, [&p, key] { p.keys({key}); });
    };

    add(open(QStringLiteral("open")));
    if (wrap) {
        p.setBackgroundWork(true);
        add(keyAction(QStringLiteral("Ctrl+W"), QStringLiteral("ctrl+w")));
    }
    add(keyAction(QStringLiteral("Ctrl+End"), QStringLiteral("ctrl+End")));
    add(keyAction(QStringLiteral("Ctrl+Home"), QStringLiteral("ctrl+Home")));
    add(p.act(QStringLiteral("PgDn x20"), false, {}, [&] {
        QStringList pages;
        for (int i = 0; i < 20; ++i)
            pages << QStringLiteral("Next");
        p.keys(pages);
    }));
    add(p.act(QStringLiteral("Go To 500000"), false, [&] { goTo(QStringLiteral("500000")); }, returnKey, noDialog));
    add(p.act(QStringLiteral("Find Next, no match"), false,
              [&] {
                  p.keys({QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+f")});
                  p.waitDialog(30000, QStringLiteral("Find Text"));
                  p.keys({QStringLiteral("ctrl+a")});
                  p.type(QStringLiteral("zebra"));
                  p.keys({QStringLiteral("Return")});
                  p.waitDialog(30000, QStringLiteral("Tabquill"));
                  p.closeDialogs();
                  p.waitNoDialog();
                  p.keys({QStringLiteral("ctrl+Home")});
              },
              [&] { p.keys({QStringLiteral("F3")}); }, withDialog));
    add(p.act(QStringLiteral("Replace All 100,000"), true,
              [&] {
                  p.keys({QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+h")});
                  p.waitDialog(30000, QStringLiteral("Find And Replace Text"));
                  p.keys({QStringLiteral("ctrl+a")});
                  p.type(QStringLiteral("target"));
                  p.keys({QStringLiteral("alt+r"), QStringLiteral("ctrl+a")});
                  p.type(QStringLiteral("arrow"));
                  p.keys({QStringLiteral("Return")});
                  p.waitDialog(60000, QStringLiteral("Replace Text"));
              },
              [&] { p.keys({QStringLiteral("alt+a")}); }, noDialog));
    add(p.act(QStringLiteral("Sort 32K block"), false,
              [&] {
                  p.keys({QStringLiteral("ctrl+Home")});
                  goTo(QStringLiteral("line %1").arg(file.sortFrom, 7, 10, QLatin1Char('0')));
                  p.keys({QStringLiteral("Return")});
                  p.waitGone(QStringLiteral("Go To Line"));
                  p.keys({QStringLiteral("shift+ctrl+End")});
              },
              [&] { p.keys({QStringLiteral("shift+ctrl+s")}); }));
    add(p.act(QStringLiteral("Ctrl+S"), true, {}, [&] { p.keys({QStringLiteral("ctrl+s")}); }, noDialog));
    add(p.act(QStringLiteral("Print to PDF"), true,
              [&] {
                  for (const QString& pdf : QDir(home).entryList({QStringLiteral("*.pdf")}))
                      QFile::remove(home + QLatin1Char('/') + pdf);
                  p.keys({QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+p")});
                  p.waitDialog(30000, QStringLiteral("Print"));
                  QThread::msleep(500);
              },
              returnKey, noDialog, 300000));
    // The whole file highlighted: the status bar shows its length while the
    // keys go on, and with wrap on while the control wraps it again.
    add(p.act(QStringLiteral("Shift+Ctrl+Home, all"), false, [&] { p.keys({QStringLiteral("ctrl+End")}); },
              [&] { p.keys({QStringLiteral("shift+ctrl+Home")}); }));
    add(keyAction(QStringLiteral("Shift+Down, all"), QStringLiteral("shift+Down")));
    if (wrap)
        add(p.act(QStringLiteral("Ctrl+W again, all"), false, [&] { p.keys({QStringLiteral("ctrl+w")}); },
                  [&] { p.keys({QStringLiteral("ctrl+w")}); }));
    if (wrap) {
        // Opened again, the file's record has word wrap on.
        p.keys({QStringLiteral("ctrl+F4")});
        p.waitQuiet(15000);
        p.closeDialogs();
        add(open(QStringLiteral("open, wrap on")));
        add(keyAction(QStringLiteral("Ctrl+End"), QStringLiteral("ctrl+End")));
    }
    if (!p.running())
        why = QStringLiteral("the program ended");
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const QString binary = programToMeasure(arguments, {QStringLiteral("Xvfb"), QStringLiteral("xdotool")});
    if (binary.isEmpty())
        return 2;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabquill-feel-XXXXXX"));
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    withoutAccessibility(base);
    withoutSessionBus(base, dir.path());
    Daemon xvfb;
    const QString display = onXvfb(xvfb, base);
    if (display.isEmpty()) {
        std::printf("Xvfb did not start\n");
        return 2;
    }
    std::printf("Tabquill on Xvfb :%s; the longest stall of the event loop per action (limit %.0f ms)\n",
                qPrintable(display), stallLimitMs);

    bool pass = true;
    int run = 0;
    for (const TestFile& file : files) {
        if (!arguments.isEmpty() && !arguments.contains(QString::fromLatin1(file.key)))
            continue;
        const QString path = dir.path() + QStringLiteral("/%1.txt").arg(QString::fromLatin1(file.key));
        for (const bool wrap : {false, true}) {
            // Written anew for each run: the run before saved its replacements into it.
            if (!writeTestFile(path, file)) {
                std::printf("cannot write %s\n", qPrintable(path));
                return 2;
            }
            std::printf("%s, word wrap %s:\n", file.what, wrap ? "on" : "off");
            // A home of its own each time: the previous run was ended hard.
            const QString home = dir.path() + QStringLiteral("/home%1").arg(++run);
            const QProcessEnvironment env = withHome(base, home);
            QString why;
            const std::vector<Figure> figures = measureFile(env, binary, display, path, file, wrap, home, why);
            if (!why.isEmpty()) {
                std::printf("    %s  FAIL\n", qPrintable(why));
                pass = false;
            }
            for (const Figure& f : figures) {
                const bool ok = f.finished && f.stallMs <= stallLimitMs;
                if (!ok)
                    std::printf("    FAIL: %s, %s%s\n", qPrintable(f.action),
                                f.finished ? "stall over the limit" : "not finished",
                                f.covered ? " (with its progress shown)" : "");
                pass &= ok;
            }
        }
        QFile::remove(path);
    }
    return finish(pass);
}
