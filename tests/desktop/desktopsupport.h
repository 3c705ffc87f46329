// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the desktop tools and the installed program from the tests.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace desktoptest {

struct Outcome {
    int exitCode = -1;   // -1: did not start or did not end in time
    QString out, err;
};

// Runs program to its end, in a process group of its own that is killed
// after timeoutMs; extra is added to the environment, or with clean it is
// the whole environment.
Outcome run(const QString& program, const QStringList& arguments, const QMap<QString, QString>& extra = {},
        int timeoutMs = 60000, bool clean = false);

bool hasTool(const char* name);

// An environment for the real program with nothing of the user's: home, its
// settings and state folders below home, runtime as XDG_RUNTIME_DIR, no
// session bus, a UTF-8 locale, the system's PATH.
QProcessEnvironment privateEnvironment(const QString& home, const QString& runtime);

// Polls done() every 20 ms until it holds or ms have passed; its last answer.
bool waitUntil(const std::function<bool()>& done, int ms);

// A program the test starts and that is ended (terminated, else killed) with the object.
struct OwnProcess {
    QProcess process;
    OwnProcess() = default;
    OwnProcess(const OwnProcess&) = delete;
    OwnProcess& operator=(const OwnProcess&) = delete;
    ~OwnProcess();
    void start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env);
    bool running() const { return process.state() == QProcess::Running; }
};

// The [Desktop Entry] group of a desktop file, key by key.
using DesktopEntry = QMap<QString, QString>;
DesktopEntry readDesktopEntry(const QString& path);

// Held while a test installs or builds in the build tree these tests were
// built in: tests in parallel take turns (the install writes its manifest
// there).
class BuildTreeLock {
public:
    BuildTreeLock();
    ~BuildTreeLock();
    BuildTreeLock(const BuildTreeLock&) = delete;
    BuildTreeLock& operator=(const BuildTreeLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// `cmake --install` of that build tree; with lock, the caller holds it.
bool installBuildTree(const QString& prefix);
bool installBuildTree(const QString& prefix, const BuildTreeLock& lock);
// `cpack -G DEB` of that build tree into outputDir; the package's path or "".
QString packageBuildTree(const QString& outputDir);

// An X server of the test's own on a display it picks; stopped with the object.
class Xvfb {
public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb();
    bool start(QString& reason);
    QString display() const { return m_display; }

private:
    long m_pid = -1;
    QString m_display;
};

} // namespace desktoptest

// scripts/deps.sh installs every tool the tests use; a missing one is a
// broken set-up, not a reason to pass.
#define requireTool(name) \
    ASSERT_TRUE(desktoptest::hasTool(name)) << name << " is missing: run scripts/deps.sh"
