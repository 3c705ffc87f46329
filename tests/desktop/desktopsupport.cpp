#include "desktopsupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace desktoptest {

Outcome run(const QString& program, const QStringList& arguments, const QMap<QString, QString>& extra, int timeoutMs,
        bool clean)
{
    QProcess process;
    QProcessEnvironment env = clean ? QProcessEnvironment() : QProcessEnvironment::systemEnvironment();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Outcome result;
    if (!process.waitForStarted(10000))
        return result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        result.err = QStringLiteral("timed out");
        return result;
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

bool hasTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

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
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0 && !line.startsWith(QLatin1Char('#')))
            entry.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return entry;
}

bool installBuildTree(const QString& prefix)
{
    const QByteArray lockPath = QByteArrayLiteral(TQ_BUILD_DIR "/desktop-tests-install.lock");
    const int fd = ::open(lockPath.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
        ADD_FAILURE() << "cannot lock " << lockPath.constData();
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const Outcome install = run(QStringLiteral(TQ_CMAKE_COMMAND),
                            {QStringLiteral("--install"), QStringLiteral(TQ_BUILD_DIR), QStringLiteral("--prefix"), prefix},
                            {}, 120000);
    ::close(fd);
    if (install.exitCode != 0)
        ADD_FAILURE() << "cmake --install failed: " << install.out.toStdString() << install.err.toStdString();
    return install.exitCode == 0;
}

} // namespace desktoptest
