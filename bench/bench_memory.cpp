// SPDX-License-Identifier: GPL-3.0-or-later
// Memory of the real program on Xvfb with a big file open: its peak (VmHWM) and its
// steady resident size (VmRSS once it is idle), against the file's size and
// the empty window's own. Files of 64 MB (1,000,000 lines) and 1 GB (16
// copies of it), each also after its first typed key; the 64 MB file with
// blanks at the ends of lines that the load trims away; and the 64 MB file
// deleted while it is open before the key is typed (its text is then the
// only copy, and the recovery journal starts from it).
//
//   build/bench/bench_memory [path/to/tabquill] [64mb|1gb]...
//
// PASS when the peak is at most the empty window + 1.3 x the file and the
// steady size at most the empty window + 1.15 x the file; exits 1 otherwise,
// 2 when a file cannot be written or there is not memory enough for it.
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
#include <functional>

using namespace bench;

namespace {

constexpr double peakLimit = 1.3;
constexpr double steadyLimit = 1.15;
constexpr double mib = 1048576.0;

struct Memory {
    qint64 peak = -1, steady = -1;
    qint64 editedPeak = -1, editedSteady = -1;   // after one typed key, on X only
};

void waitIdle(qint64 pid, const QProcess& program)
{
    (void)waitQuiet(pid, 120000, {}, {}, [&program] { return program.state() == QProcess::Running; });
}

// Starts the program on `file` (none: the empty window), waits until it has
// been idle for a second and reads its memory; then types a key, after
// beforeKey when given, and reads it again.
Memory measure(const QString& binary, const QProcessEnvironment& env, const QString& file,
               const std::function<void()>& beforeKey = {})
{
    QProcess program;
    Memory m;
    QString why;
    if (!startProgram(program, env, binary, file.isEmpty() ? QStringList{} : QStringList{file}, why))
        return m;
    const qint64 pid = program.processId();
    waitIdle(pid, program);
    m.peak = statusBytes("VmHWM:", pid);
    m.steady = statusBytes("VmRSS:", pid);
    // The first edit: the control makes room in its buffer for it.
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")) == QStringLiteral("xcb") && !tool(QStringLiteral("xdotool")).isEmpty()) {
        (void)focusMainWindow(env, pid);
        if (beforeKey) {
            beforeKey();
            waitIdle(pid, program);
        }
        xdotool(env, {QStringLiteral("type"), QStringLiteral("x")}, 30000);
        waitIdle(pid, program);
        m.editedPeak = statusBytes("VmHWM:", pid);
        m.editedSteady = statusBytes("VmRSS:", pid);
    }
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(3000);
    }
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const QString binary = programToMeasure(arguments);
    if (binary.isEmpty())
        return 2;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabquill-memory-XXXXXX"));
    // Lines that end in a letter, so that the text is the file's bytes; and the
    // same with blanks after every tenth line, which the load trims away.
    const QString small = dir.filePath(QStringLiteral("64mb.txt"));
    const QString trimmed = dir.filePath(QStringLiteral("64mb-trimmed.txt"));
    for (const bool blanks : {false, true}) {
        quint32 seed = 12345;
        static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};
        const bool written = writeLines(blanks ? trimmed : small, bigLines, [&](int i) {
            QByteArray line = QByteArray::number(i + 1);
            const int length = 56 + int(seed % 21);
            while (line.size() < length) {
                line += ' ';
                line += words[(seed >> 8) % 6];
                seed = seed * 1103515245u + 12345u;
            }
            if (blanks && i % 10 == 0)
                line += " \t ";
            return line + '\n';
        });
        if (!written) {
            std::printf("cannot write the test file\n");
            return 2;
        }
    }
    // On a real X server, where the window has its buffers and Qt its accessibility.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Daemon xvfb;
    if (onXvfb(xvfb, env).isEmpty()) {
        std::printf("Xvfb did not start; measured offscreen\n");
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    withoutSessionBus(env, dir.path());
    int homes = 0;
    const auto freshEnv = [&] { return withHome(env, dir.filePath(QStringLiteral("home%1").arg(++homes))); };

    const Memory empty = measure(binary, freshEnv(), QString());
    if (empty.steady < 0) {
        std::printf("the program did not start\n");
        return 2;
    }
    std::printf("empty window: peak %.1f MiB, steady %.1f MiB\n", empty.peak / mib, empty.steady / mib);
    bool ok = true;
    for (const char* key : {"64mb", "64mb-trimmed", "64mb-deleted", "1gb"}) {
        if (!arguments.isEmpty() && !arguments.contains(QString::fromLatin1(key)))
            continue;
        QString file = qstrcmp(key, "64mb-trimmed") == 0 ? trimmed : small;
        std::function<void()> beforeKey;
        if (qstrcmp(key, "64mb-deleted") == 0) {
            file = dir.filePath(QStringLiteral("64mb-deleted.txt"));
            if (!QFile::copy(small, file)) {
                std::printf("cannot copy the 64 MB file\n");
                return 2;
            }
            beforeKey = [file] { QFile::remove(file); };
        }
        if (qstrcmp(key, "1gb") == 0) {
            file = dir.filePath(QStringLiteral("1gb.txt"));
            QFile out(file);
            QFile in(small);
            if (!out.open(QIODevice::WriteOnly) || !in.open(QIODevice::ReadOnly)) {
                std::printf("cannot write the 1 GB file\n");
                return 2;
            }
            const QByteArray bytes = in.readAll();
            for (int i = 0; i < 16; ++i)
                if (out.write(bytes) != bytes.size()) {
                    std::printf("cannot write the 1 GB file\n");
                    return 2;
                }
        }
        const qint64 size = QFileInfo(file).size();
        readThrough(file);
        const Memory m = measure(binary, freshEnv(), file, beforeKey);
        if (m.steady < 0) {
            std::printf("%s: the program did not start\n", key);
            return 2;
        }
        const double peak = double(m.peak - empty.steady) / double(size);
        const double steady = double(m.steady - empty.steady) / double(size);
        std::printf("%s (%.1f MiB): peak %.1f MiB, steady %.1f MiB; above the empty window: peak %.2f x the file, "
                    "steady %.2f x\n",
                    key, size / mib, m.peak / mib, m.steady / mib, peak, steady);
        ok &= report(qPrintable(QStringLiteral("%1 peak above the empty window, x the file").arg(QLatin1String(key))),
                     peak, peakLimit, "x");
        ok &= report(qPrintable(QStringLiteral("%1 steady above the empty window, x the file").arg(QLatin1String(key))),
                     steady, steadyLimit, "x");
        if (m.editedSteady >= 0) {
            const double editedPeak = double(m.editedPeak - empty.steady) / double(size);
            const double editedSteady = double(m.editedSteady - empty.steady) / double(size);
            std::printf("%s after one typed key: peak %.1f MiB, steady %.1f MiB\n", key, m.editedPeak / mib,
                        m.editedSteady / mib);
            ok &= report(qPrintable(QStringLiteral("%1 peak after a typed key, x the file").arg(QLatin1String(key))),
                         editedPeak, peakLimit, "x");
            ok &= report(qPrintable(QStringLiteral("%1 steady after a typed key, x the file").arg(QLatin1String(key))),
                         editedSteady, steadyLimit, "x");
        }
        if (qstrcmp(key, "1gb") == 0)
            QFile::remove(file);
    }
    return finish(ok);
}
