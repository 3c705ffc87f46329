// SPDX-License-Identifier: GPL-3.0-or-later
// The road of a file manager or a terminal: the installed entry is made the
// default for plain text, xdg-open starts the installed program through its
// Exec line, and a second xdg-open lands in the copy that runs.
#include "desktopsupport.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

using namespace desktoptest;

namespace {

// The program's own name for the settings file holds the Recent list, which
// every opened file joins at once. While it waits it also watches `alive`
// (the xdg-open that should have started the program): a QProcess sees its
// child's end only in the event loop or in waitFor*, so that is how it pauses.
bool waitForRecent(const QString& settingsFile, const QString& name, QProcess* alive, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QString::fromUtf8(testenv::readFile(settingsFile)).contains(name))
            return true;
        if (alive) {
            if (alive->state() == QProcess::NotRunning || alive->waitForFinished(100))
                return QString::fromUtf8(testenv::readFile(settingsFile)).contains(name);
        } else {
            QThread::msleep(100);
        }
    }
    return false;
}

// What a process that did not do its part says about itself.
std::string howItEnded(QProcess& process)
{
    std::string text = process.state() == QProcess::NotRunning
                           ? "ended with exit code " + std::to_string(process.exitCode())
                           : std::string("still running");
    text += "\nstdout: " + process.readAllStandardOutput().toStdString();
    text += "\nstderr: " + process.readAllStandardError().toStdString();
    return text;
}

// A MIME database of one type in dataDir/mime: *.txt is plain text. It stands
// in for the machine's, which the test hides along with its desktop entries.
bool makeMimeDatabase(const QString& dataDir, std::string& why)
{
    testenv::writeFile(dataDir + QStringLiteral("/mime/packages/tabquill-test.xml"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"text/plain\"><glob pattern=\"*.txt\"/></mime-type>\n"
                       "</mime-info>\n");
    const Outcome made = run(QStringLiteral("update-mime-database"), {dataDir + QStringLiteral("/mime")},
                             {{QStringLiteral("XDG_DATA_DIRS"), dataDir}}, 60000);
    why = made.out.toStdString() + made.err.toStdString();
    return made.exitCode == 0 && QFileInfo::exists(dataDir + QStringLiteral("/mime/mime.cache"));
}

// Programs of the process group pgid, by the file each one runs.
QStringList programsInGroup(pid_t pgid)
{
    QStringList programs;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        const pid_t id = pid.toInt(&number);
        if (number && ::getpgid(id) == pgid)
            programs += QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    }
    return programs;
}

// Ends the group xdg-open started in, with the program it launched.
struct GroupStopper {
    QProcess& process;
    ~GroupStopper()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        const pid_t group = pid_t(process.processId());
        ::kill(-group, SIGTERM);
        if (!process.waitForFinished(10000)) {
            ::kill(-group, SIGKILL);
            process.waitForFinished(5000);
        }
    }
};

} // namespace

TEST(XdgOpen, DefaultForPlainTextStartsTheProgramAndHandsTheNextFileToIt)
{
    requireTool("xdg-open");
    requireTool("xdg-mime");
    requireTool("mimetype");
    requireTool("update-mime-database");
    requireTool("Xvfb");
    Xvfb x;
    QString reason;
    ASSERT_TRUE(x.start(reason)) << reason.toStdString();

    const QString prefix = testenv::freshDir(QStringLiteral("prefix"));
    ASSERT_TRUE(installBuildTree(prefix));
    const QString entry = QStringLiteral(TQ_APP_ID ".desktop");

    // xdg-mime tells a file's type with `mimetype` where it runs, else with
    // `file`: both roads, as machines with and without it take them.
    const struct {
        const char* what;
        bool mimetype;
    } roads[] = {{"type told by mimetype", true}, {"type told by file", false}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        const QString home = testenv::freshDir(QStringLiteral("xdg-home"));
        const QString runtime = home + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString data = home + QStringLiteral("/data");
        std::string why;
        ASSERT_TRUE(makeMimeDatabase(data, why)) << why;
        // xdg-mime only asks whether `mimetype --version` runs: one that
        // cannot is a machine without it.
        const QString bin = home + QStringLiteral("/bin");
        if (!road.mimetype) {
            for (const char* tool : {"mimetype", "mimeopen"}) {
                const QString stub = testenv::writeFile(bin + QLatin1Char('/') + QLatin1String(tool), "#!/bin/sh\nexit 127\n");
                QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        }

        // Nothing of the machine's own desktop: only the installed entry is known.
        const QMap<QString, QString> env = {
            {QStringLiteral("PATH"), bin + QLatin1Char(':') + prefix + QStringLiteral("/" TQ_INSTALL_BINDIR ":/usr/local/bin:/usr/bin:/bin")},
            {QStringLiteral("HOME"), home},
            {QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config")},
            {QStringLiteral("XDG_DATA_HOME"), prefix + QStringLiteral("/" TQ_INSTALL_DATADIR)},
            {QStringLiteral("XDG_DATA_DIRS"), data},
            {QStringLiteral("XDG_RUNTIME_DIR"), runtime},
            {QStringLiteral("DISPLAY"), x.display()},
            {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
            // Without a session bus the desktop detection must not start one.
            {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:")},
            {QStringLiteral("LANG"), QStringLiteral("C.UTF-8")},
        };
        const QString notes = testenv::writeFile(home + QStringLiteral("/files/notes.txt"), "first\n");
        const QString other = testenv::writeFile(home + QStringLiteral("/files/other.txt"), "second\n");
        const QString settings = home + QStringLiteral("/config/tabquill/TABQUILL.INI");

        const Outcome type = run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), notes},
                                 env, 30000, true);
        ASSERT_EQ(type.out.trimmed(), QStringLiteral("text/plain")) << "exit " << type.exitCode << ": " << type.err.toStdString();
        const Outcome chosen = run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), entry, QStringLiteral("text/plain")},
                                   env, 30000, true);
        ASSERT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
        const Outcome query = run(QStringLiteral("xdg-mime"),
                                  {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")}, env,
                                  30000, true);
        ASSERT_EQ(query.out.trimmed(), entry) << query.err.toStdString();

        // xdg-open waits for the program it starts: it runs in a group of its
        // own, which the test ends as a whole.
        QProcess first;
        QProcessEnvironment firstEnv;
        for (auto it = env.begin(); it != env.end(); ++it)
            firstEnv.insert(it.key(), it.value());
        first.setProcessEnvironment(firstEnv);
        first.setChildProcessModifier([] { ::setpgid(0, 0); });
        first.start(QStringLiteral("xdg-open"), {notes});
        ASSERT_TRUE(first.waitForStarted(10000));
        GroupStopper stopper{first};
        ASSERT_TRUE(waitForRecent(settings, notes, &first, 30000))
            << "the first xdg-open opened nothing: " << howItEnded(first) << "\nsettings:\n"
            << testenv::readFile(settings).toStdString();
        const QStringList running = programsInGroup(pid_t(first.processId()));
        EXPECT_EQ(running.filter(QStringLiteral("tabquill")),
                  QStringList{QFileInfo(prefix + QStringLiteral("/" TQ_INSTALL_BINDIR "/tabquill")).canonicalFilePath()})
            << running.join(QLatin1Char(' ')).toStdString();

        // A second copy that ran on its own would keep xdg-open waiting.
        const Outcome second = run(QStringLiteral("xdg-open"), {other}, env, 30000, true);
        EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
        EXPECT_TRUE(waitForRecent(settings, other, nullptr, 10000)) << "the running copy did not open the second file";
        EXPECT_EQ(first.state(), QProcess::Running) << howItEnded(first);
    }
}
