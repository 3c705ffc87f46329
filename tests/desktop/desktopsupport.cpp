// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopsupport.h"
#include "support/xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desktoptest {

// Runs programs to their end or in the background, and the install, package and X server steps the
// desktop tests build on. One-shot commands go through run(), whose Outcome has exit code 0 only
// when the program started, ended in time and returned 0. Install and package steps add a file
// lock around it, because they share one build tree, and report failures to GoogleTest as well as
// returning them. Background programs and the X server belong to objects whose destructors stop
// them.
Outcome run(const QString& program, const QStringList& arguments, const QMap<QString, QString>& extra, int timeoutMs,
        bool clean)
{
    QProcess process;
    QProcessEnvironment env = clean ? QProcessEnvironment() : QProcessEnvironment::systemEnvironment();
    // Applied last, so a value in extra replaces an inherited one of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    // A group of its own, so that a timeout also ends what it started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments);
    Outcome result;
    if (!process.waitForStarted(10000))
        return result;
    // The child made itself a group leader, so its pid is also the group's id and the negated pid
    // reaches the whole group. Output read so far is dropped; the caller gets only "timed out" and
    // exit code -1.
    if (!process.waitForFinished(timeoutMs)) {
        ::kill(-pid_t(process.processId()), SIGKILL);
        process.waitForFinished(5000);
        result.err = QStringLiteral("timed out");
        return result;
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    // A program ended by a signal keeps exit code -1, but its output is still returned.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

bool hasTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

QProcessEnvironment privateEnvironment(const QString& home, const QString& runtime)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return env;
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        QThread::msleep(20);
    }
    // One last look, so a condition that came true during the final sleep still counts; with ms at
    // 0 this is the only call.
    return done();
}

OwnProcess::~OwnProcess()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

void OwnProcess::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    process.setProcessEnvironment(env);
    process.start(program, arguments);
}

DesktopEntry readDesktopEntry(const QString& path)
{
    DesktopEntry entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entry;
    bool inGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other header switches reading off, so a key repeated in a later group cannot
            // replace the entry's own.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Splits at the first '=': "Name=a=b" gives "a=b" under "Name". Lines without '=' (-1) or
        // without a key (0) are skipped.
        if (inGroup && eq > 0 && !line.startsWith(QLatin1Char('#')))
            entry.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return entry;
}

namespace {

// Runs one install step of the build tree while holding its lock.
Outcome lockedRun(const QString& program, const QStringList& arguments)
{
    const BuildTreeLock lock;
    if (!lock.held()) {
        Outcome failed;
        failed.err = QStringLiteral("cannot lock the build tree " TQ_BUILD_DIR);
        return failed;
    }
    // The four minutes start once the lock is held, so waiting for another test does not use them
    // up.
    return run(program, arguments, {}, 240000);
}

} // namespace

BuildTreeLock::BuildTreeLock()
{
    const QByteArray lockPath = QByteArrayLiteral(TQ_BUILD_DIR "/desktop-tests-install.lock");
    // Close-on-exec matters: a program that inherited the descriptor would keep the lock after
    // this object is gone.
    m_fd = ::open(lockPath.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    // Blocks until the current holder lets go. On failure the descriptor returns to -1, which
    // held() and the destructor rely on.
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

BuildTreeLock::~BuildTreeLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

QStringList installArguments(const QString& prefix)
{
    return {QStringLiteral("--install"), QStringLiteral(TQ_BUILD_DIR), QStringLiteral("--prefix"), prefix};
}

bool installed(const Outcome& install)
{
    if (install.exitCode != 0)
        ADD_FAILURE() << "cmake --install failed: " << install.out.toStdString() << install.err.toStdString();
    return install.exitCode == 0;
}

} // namespace

bool installBuildTree(const QString& prefix)
{
    return installed(lockedRun(QStringLiteral(TQ_CMAKE_COMMAND), installArguments(prefix)));
}

// Takes no lock itself: a second flock through a newly opened descriptor would wait for the
// caller's own and never return.
bool installBuildTree(const QString& prefix, const BuildTreeLock& lock)
{
    EXPECT_TRUE(lock.held());
    return installed(run(QStringLiteral(TQ_CMAKE_COMMAND), installArguments(prefix), {}, 240000));
}

QString packageBuildTree(const QString& outputDir)
{
    const Outcome pack = lockedRun(QStringLiteral(TQ_CPACK_COMMAND),
                                   {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                    QStringLiteral(TQ_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), outputDir});
    if (pack.exitCode != 0) {
        ADD_FAILURE() << "cpack failed: " << pack.out.toStdString() << pack.err.toStdString();
        return {};
    }
    const QStringList debs = QDir(outputDir).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Packages already in outputDir count too, so it must hold no .deb beforehand.
    if (debs.size() != 1) {
        ADD_FAILURE() << "cpack made " << debs.size() << " packages";
        return {};
    }
    return outputDir + QLatin1Char('/') + debs.first();
}

bool Xvfb::start(QString& reason)
{
    pid_t pid = -1;
    std::string display;
    std::string why;
    if (!testx::startXvfb(pid, display, why)) {
        reason = QString::fromStdString(why);
        return false;
    }
    m_pid = pid;
    m_display = QString::fromStdString(display);
    return true;
}

Xvfb::~Xvfb()
{
    pid_t pid = pid_t(m_pid);
    testx::stopChild(pid);
}

} // namespace desktoptest
