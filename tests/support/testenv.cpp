// SPDX-License-Identifier: GPL-3.0-or-later
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <sys/mount.h>

namespace {

// Detaches whatever a test left mounted below dir (a tmpfs of a test that
// failed half-way), deepest first, so that the folder can go.
void unmountBelow(const QString& dir)
{
    // Each line of the table is one mount, with the mount point as its second field: "tmpfs
    // /tmp/h/m tmpfs rw 0 0" gives /tmp/h/m.
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly))
        return;
    QStringList points;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2)
            continue;
        // The table writes blanks and the like as octal escapes.
        QByteArray point = fields[1];
        // The backslash itself is decoded last. Done first, it would turn the escaped text \134040
        // into \040, which the next step would then take for a blank.
        point.replace("\\040", " ").replace("\\011", "\t").replace("\\012", "\n").replace("\\134", "\\");
        const QString path = QString::fromLocal8Bit(point);
        // The added slash keeps out siblings with a common prefix: for /tmp/a, /tmp/a/m matches
        // but /tmp/ab/m does not.
        if (path.startsWith(dir + QLatin1Char('/')))
            points << path;
    }
    // A mount inside another has the longer path, so sorting by falling length puts /d/a/b before
    // /d/a.
    std::sort(points.begin(), points.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& point : points)
        ::umount2(point.toLocal8Bit().constData(), MNT_DETACH);
}

// Owns the private home. The only instance is the static in root(), so the destructor does its
// cleaning when the process exits normally.
struct PrivateHome {
    std::unique_ptr<QTemporaryDir> dir;
    ~PrivateHome()
    {
        if (!dir)
            return;
        unmountBelow(dir->path());
        // A test may have left a folder without write or search permission.
        const QString path = dir->path();
        // Hidden folders must be named in the filter, or the walk would pass them over and their
        // contents could not be deleted.
        QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // This deletes the tree, so it has to come after the unmounting and the permission
        // changes.
        dir.reset();
    }
};

// Hands out a reference so that setUpPrivateHome can fill the pointer; until then it is null.
std::unique_ptr<QTemporaryDir>& root()
{
    static PrivateHome home;
    return home.dir;
}

// Whether every folder from path up to / lets others search it.
bool othersCanEnter(const QString& path)
{
    // Symbolic links are resolved first, so that cdUp climbs through the real parents.
    QDir dir(QFileInfo(path).canonicalFilePath());
    // For /tmp/a this looks at /tmp/a, /tmp and /; a single folder without search permission for
    // others ends the loop with false.
    while (QFileInfo(dir.path()).permissions() & QFile::ExeOther) {
        if (dir.isRoot())
            return true;
        if (!dir.cdUp())
            return false;
    }
    return false;
}

// The parent of every folder that other users reach; /tmp when the temp
// folder lies in a private place.
const QTemporaryDir& reachableRoot()
{
    static const QTemporaryDir dir = [] {
        const QString base = othersCanEnter(QDir::tempPath()) ? QDir::tempPath() : QStringLiteral("/tmp");
        QTemporaryDir made(base + QStringLiteral("/tabquill-shared-XXXXXX"));
        // QTemporaryDir creates its folder for the owner alone, so it is opened to 0755 here.
        QFile::setPermissions(made.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        return made;
    }();
    return dir;
}

}

namespace testenv {

void setUpPrivateHome()
{
    // A second call keeps the first home and the environment that points to it.
    if (root())
        return;
    root() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tabquill-test-XXXXXX"));
    const QString home = root()->path();
    QDir(home).mkpath(QStringLiteral("config"));
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    // Unlike config and runtime, the state folder is only named here, not created.
    qputenv("XDG_STATE_HOME", (home + QStringLiteral("/state")).toLocal8Bit());
}

QString homeDir() { return root() ? root()->path() : QString(); }

// Meaningful only after setUpPrivateHome, because homeDir() is empty before it.
QString configDir() { return homeDir() + QStringLiteral("/config/tabquill"); }

QString stateDir() { return homeDir() + QStringLiteral("/state/tabquill"); }

QString freshDir(const QString& name)
{
    // Eight random hex digits keep two calls with the same name apart.
    const QString path = homeDir() + QLatin1Char('/') + name + QLatin1Char('-')
                         + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(path);
    return path;
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString reachableDir(const QString& name)
{
    if (!reachableRoot().isValid())
        return {};
    const QString path = reachableRoot().path() + QLatin1Char('/') + name + QLatin1Char('-')
                         + QUuid::createUuid().toString(QUuid::Id128).left(8);
    if (!QDir().mkpath(path))
        return {};
    // The mode mkpath gives depends on the umask, so 0755 is set explicitly.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return path;
}

QString programForOtherUsers()
{
    // The lambda runs once per process, and a failure is remembered just like a copy that worked.
    static const QString copy = [] {
        const QString dir = reachableDir(QStringLiteral("program"));
        const QString target = dir + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // With an empty dir the target would lie directly in /, so that test comes before the
        // copy.
        if (dir.isEmpty() || !QFile::copy(QCoreApplication::applicationFilePath(), target))
            return QString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        return target;
    }();
    return copy;
}

}
