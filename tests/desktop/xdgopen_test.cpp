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
#include <unistd.h>

using namespace desktoptest;

namespace {

// The program's own name for the settings file holds the Recent list, which
// every opened file joins at once.
bool waitForRecent(const QString& settingsFile, const QString& name, const QProcess* alive, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QString::fromUtf8(testenv::readFile(settingsFile)).contains(name))
            return true;
        if (alive && alive->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(100);
    }
    return false;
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
    requireTool("Xvfb");
    Xvfb x;
    QString reason;
    ASSERT_TRUE(x.start(reason)) << reason.toStdString();

    const QString prefix = testenv::freshDir(QStringLiteral("prefix"));
    ASSERT_TRUE(installBuildTree(prefix));
    const QString home = testenv::freshDir(QStringLiteral("xdg-home"));
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(home + QStringLiteral("/no-data"));
    // Where xdg-mime reads types through File::MimeInfo, it needs the machine's
    // MIME database, and only that of its data.
    if (QFileInfo::exists(QStringLiteral("/usr/share/mime/mime.cache")))
        QFile::link(QStringLiteral("/usr/share/mime"), home + QStringLiteral("/no-data/mime"));

    // Nothing of the machine's own desktop: only the installed entry is known.
    const QMap<QString, QString> env = {
        {QStringLiteral("PATH"), prefix + QStringLiteral("/" TQ_INSTALL_BINDIR ":/usr/local/bin:/usr/bin:/bin")},
        {QStringLiteral("HOME"), home},
        {QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config")},
        {QStringLiteral("XDG_DATA_HOME"), prefix + QStringLiteral("/" TQ_INSTALL_DATADIR)},
        {QStringLiteral("XDG_DATA_DIRS"), home + QStringLiteral("/no-data")},
        {QStringLiteral("XDG_RUNTIME_DIR"), runtime},
        {QStringLiteral("DISPLAY"), x.display()},
        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
        // Without a session bus the desktop detection must not start one.
        {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:")},
        {QStringLiteral("LANG"), QStringLiteral("C.UTF-8")},
    };
    const QString entry = QStringLiteral(TQ_APP_ID ".desktop");
    const Outcome chosen = run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), entry, QStringLiteral("text/plain")},
                               env, 30000, true);
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    const Outcome query = run(QStringLiteral("xdg-mime"),
                              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")}, env,
                              30000, true);
    ASSERT_EQ(query.out.trimmed(), entry);

    const QString notes = testenv::writeFile(home + QStringLiteral("/files/notes.txt"), "first\n");
    const QString other = testenv::writeFile(home + QStringLiteral("/files/other.txt"), "second\n");
    const QString settings = home + QStringLiteral("/config/tabquill/TABQUILL.INI");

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
        << "the first xdg-open opened nothing (" << (first.state() == QProcess::Running ? "still running" : "ended")
        << "): " << first.readAllStandardOutput().toStdString() << first.readAllStandardError().toStdString()
        << "\nsettings:\n" << testenv::readFile(settings).toStdString();
    const QStringList running = programsInGroup(pid_t(first.processId()));
    EXPECT_EQ(running.filter(QStringLiteral("tabquill")),
              QStringList{QFileInfo(prefix + QStringLiteral("/" TQ_INSTALL_BINDIR "/tabquill")).canonicalFilePath()})
        << running.join(QLatin1Char(' ')).toStdString();

    // A second copy that ran on its own would keep xdg-open waiting.
    const Outcome second = run(QStringLiteral("xdg-open"), {other}, env, 30000, true);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(waitForRecent(settings, other, nullptr, 10000)) << "the running copy did not open the second file";
    EXPECT_EQ(first.state(), QProcess::Running);
}
