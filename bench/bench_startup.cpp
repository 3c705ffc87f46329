// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up with the 64 MB, 1,000,000-line file, in the same run:
//  (a) the control's own insertion of the file's bytes, in one piece into
//      a fresh editor (the floor on this control, reading not counted);
//  (b) from starting a fresh process to the main window painted and idle with
//      the file loaded: the bench starts itself as a child that does what
//      tabquill's main does and prints the time once the editor has painted
//      and the event queue is empty.
//  (c) the same as (b) on a real X server (Xvfb), where the window connects
//      to the server, maps and paints through it; reported beside (b).
// Target: (b) at most 1.15 times (a). Best of three runs each, taken in turns.
// Set TQ_TRACE to see when the child reached each step of its start.
// Prints the figures and PASS or FAIL; exits 1 on a failure.
#include "benchsupport.h"
#include "app/commandline.h"
#include "app/singleinstance.h"
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace bench;

namespace {

qint64 nowNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The child: tabquill's main, then the time of the first idle moment after
// the active editor painted with the file in it.
int runChild(int argc, char** argv)
{
    QList<QByteArray> arguments;
    for (int i = 2; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const CommandLine commandLine = parseCommandLine(arguments, QDir::currentPath().toLocal8Bit());
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    const bool trace = qEnvironmentVariableIsSet("TQ_TRACE");
    auto mark = [trace](const char* what) {
        if (trace)
            std::fprintf(stderr, "%lld %s\n", nowNanos(), what);
    };
    mark("application");
    SingleInstance instance;
    if (instance.start(handOffPayload(commandLine)) == SingleInstance::Role::Forwarded)
        return 3;
    mark("instance");
    TEditfrm window;
    mark("window");
    window.listenTo(instance);
    window.start(startArguments(commandLine));
    mark("formcreate");
    window.show();
    mark("show");

    // The viewport belongs to the control inside the editor, not to the editor itself.
    struct PaintWatch : QObject {
        QHash<QObject*, const TextEditor*> editorOf;   // by viewport
        bool painted = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                const TextEditor* editor = editorOf.value(watched);
                painted |= editor && editor->isVisible() && editor->paragraphCount() > 1;
            }
            return false;
        }
    } watch;
    for (TextEditor* editor : window.findChildren<TextEditor*>()) {
        watch.editorOf.insert(editor->viewport(), editor);
        editor->viewport()->installEventFilter(&watch);
    }
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &window,
                     [&watch] {
                         if (!watch.painted)
                             return;
                         std::printf("%lld\n", nowNanos());
                         std::fflush(stdout);
                         QCoreApplication::exit(0);
                     });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    if (argc >= 2 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);

    QApplication app(argc, argv);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabquill-bench-XXXXXX"));
    const QString bigFile = dir.path() + QStringLiteral("/big.txt");
    if (!dir.isValid() || !writeWordLines(bigFile, bigLines, bigBytes)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 2;
    }
    QFile file(bigFile);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    std::printf("file: %lld bytes\n", qint64(bytes.size()));

    Daemon xvfb;
    const QString display = startXvfb(xvfb);
    if (display.isEmpty())
        std::printf("Xvfb is not installed or did not start: (c) is left out\n");

    // The child from process start to its painted, idle window; -1 when it failed.
    const auto startChild = [&](const QString& home, bool onX) -> double {
        QProcess child;
        QProcessEnvironment env = withHome(QProcessEnvironment::systemEnvironment(), home);
        if (onX) {
            useDisplay(env, display);
            withoutSessionBus(env, home);
        }
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 started = nowNanos();
        if (qEnvironmentVariableIsSet("TQ_TRACE"))
            std::fprintf(stderr, "%lld start\n", started);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), bigFile});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the child failed (exit %d)\n", child.exitCode());
            return -1;
        }
        const qint64 idle = child.readAllStandardOutput().trimmed().toLongLong();
        return (idle - started) / 1e9;
    };

    // (a), (b) and (c) take turns, so that all meet the same load of the machine.
    double insertion = 1e9;
    double startup = 1e9;
    double startupX = 1e9;
    for (int run = 0; run < 3; ++run) {
        {
            TextEditor editor;
            editor.resize(800, 600);
            QElapsedTimer timer;
            timer.start();
            editor.replaceAllBytes(bytes);
            const double seconds = timer.nsecsElapsed() / 1e9;
            std::printf("(a) run %d: the file's bytes in one piece into a fresh editor: %.3f s\n", run + 1, seconds);
            insertion = qMin(insertion, seconds);
        }
        const double seconds = startChild(dir.path() + QStringLiteral("/home%1").arg(run), false);
        if (seconds < 0)
            return 2;
        std::printf("(b) run %d: process start to painted, idle window: %.3f s\n", run + 1, seconds);
        startup = qMin(startup, seconds);
        if (!display.isEmpty()) {
            const double onX = startChild(dir.path() + QStringLiteral("/xhome%1").arg(run), true);
            if (onX < 0)
                return 2;
            std::printf("(c) run %d: the same on Xvfb: %.3f s\n", run + 1, onX);
            startupX = qMin(startupX, onX);
        }
    }
    if (!display.isEmpty())
        std::printf("(c) on Xvfb %.3f s against (b) offscreen %.3f s: %+.0f ms\n", startupX, startup,
                    (startupX - startup) * 1000);
    return finish(report("(b) start to painted / (a) insertion", startup / insertion, 1.15));
}
