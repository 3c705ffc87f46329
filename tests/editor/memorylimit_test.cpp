// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a memory cgroup of its own (as under a systemd scope's
// MemoryMax or in a container): a file just under the refusal rule opens and
// the program lives on; a larger one is refused instead of the out-of-memory
// killer ending the program. Skipped where no memory cgroup can be made.
#include "support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

qint64 number(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : -1;
}

// A memory cgroup below this process's own, removed at the end.
class MemoryGroup {
public:
    MemoryGroup()
    {
        QFile self(QStringLiteral("/proc/self/cgroup"));
        if (!self.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray& line : self.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(':');
            if (f.size() < 3)
                continue;
            if (f[1].split(',').contains("memory")) {
                v1_ = true;
                parent_ = QStringLiteral("/sys/fs/cgroup/memory") + QString::fromUtf8(f[2]);
                break;
            }
            if (f[0] == "0" && f[1].isEmpty())
                parent_ = QStringLiteral("/sys/fs/cgroup") + QString::fromUtf8(f[2]);
        }
        if (parent_.isEmpty())
            return;
        path_ = parent_ + QStringLiteral("/tabquill-test-%1").arg(::getpid());
        if (!QDir().mkdir(path_) || !QFile::exists(path_ + limitFile())) {
            QDir().rmdir(path_);
            path_.clear();
        }
    }
    ~MemoryGroup()
    {
        if (!path_.isEmpty())
            QDir().rmdir(path_);
    }
    bool made() const { return !path_.isEmpty(); }
    QString procs() const { return path_ + QStringLiteral("/cgroup.procs"); }
    bool setLimit(qint64 bytes)
    {
        QFile file(path_ + limitFile());
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(bytes)) > 0;
    }
    // What the group holds, file cache included (it only makes the limit looser).
    qint64 used() const
    {
        return number(path_ + (v1_ ? QStringLiteral("/memory.usage_in_bytes") : QStringLiteral("/memory.current")));
    }
    qint64 peak() const
    {
        return number(path_ + (v1_ ? QStringLiteral("/memory.max_usage_in_bytes") : QStringLiteral("/memory.peak")));
    }

private:
    QString limitFile() const { return v1_ ? QStringLiteral("/memory.limit_in_bytes") : QStringLiteral("/memory.max"); }
    bool v1_ = false;
    QString parent_, path_;
};

// The program in the group from its first instruction on, with its own home.
class Program {
public:
    Program(const MemoryGroup& group, const QString& home, const QString& file)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
        QStringList arguments{QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\" && exec \"$1\" ${2:+\"$2\"}"),
                              group.procs(), QStringLiteral(TABQUILL_BINARY)};
        if (!file.isEmpty())
            arguments << file;
        process_.start(QStringLiteral("/bin/sh"), arguments);
        process_.waitForStarted(10000);
        settings_ = home + QStringLiteral("/config/tabquill/TABQUILL.INI");
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool running() const { return process_.state() == QProcess::Running; }
    // Until the program has spent next to no CPU for a second, or has ended.
    void waitIdle()
    {
        QElapsedTimer clock;
        clock.start();
        int quiet = 0;
        double last = cpuMs();
        while (quiet < 4 && clock.elapsed() < 60000 && running()) {
            QThread::msleep(250);
            const double now = cpuMs();
            quiet = now - last <= 10 ? quiet + 1 : 0;
            last = now;
        }
    }
    bool inRecent(const QString& file) const { return testenv::readFile(settings_).contains(file.toUtf8()); }

private:
    double cpuMs() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process_.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return f.size() < 13 ? 0 : (f[11].toDouble() + f[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }
    QProcess process_;
    QString settings_;
};

QString bigFile(const QString& dir, const QString& name, qint64 bytes)
{
    QByteArray line = "a line of text that the editor holds, one of very many of them, all alike\n";
    QByteArray text;
    text.reserve(bytes);
    while (text.size() + line.size() <= bytes)
        text += line;
    return testenv::writeFile(dir + QLatin1Char('/') + name, text);
}

TEST(MemoryLimit, AFileJustUnderTheRuleOpensAndALargerOneIsRefusedInsteadOfTheProgramBeingKilled)
{
    MemoryGroup group;
    if (!group.made())
        GTEST_SKIP() << "no memory cgroup can be made here (root and a cgroup with the memory controller are needed)";
    const QString dir = testenv::freshDir(QStringLiteral("memorylimit"));
    constexpr qint64 size = 96LL << 20;
    const QString under = bigFile(dir, QStringLiteral("under.txt"), size);
    const QString over = bigFile(dir, QStringLiteral("over.txt"), size * 3 / 2);

    // What the empty window takes in this group, without a limit.
    qint64 empty = 0;
    {
        Program program(group, testenv::freshDir(QStringLiteral("memorylimit-empty")), QString());
        program.waitIdle();
        ASSERT_TRUE(program.running());
        empty = group.used();
    }
    ASSERT_GT(empty, 0);
    // A limit that leaves the file 5 % under the rule (1.3 bytes per byte).
    const qint64 limit = group.used() + empty + qint64(1.3 * 1.05 * double(size));
    ASSERT_TRUE(group.setLimit(limit));
    {
        Program program(group, testenv::freshDir(QStringLiteral("memorylimit-under")), under);
        program.waitIdle();
        EXPECT_TRUE(program.running()) << "ended at a limit of " << limit << " bytes; peak " << group.peak();
        EXPECT_TRUE(program.inRecent(under)) << "the file did not open";
    }
    {
        Program program(group, testenv::freshDir(QStringLiteral("memorylimit-over")), over);
        program.waitIdle();
        EXPECT_TRUE(program.running()) << "ended at a limit of " << limit << " bytes; peak " << group.peak();
        EXPECT_FALSE(program.inRecent(over)) << "the file opened past the rule";
    }
}

}  // namespace
