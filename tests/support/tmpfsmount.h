// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small tmpfs for file-system failures (full, read-only); needs root.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <unistd.h>

// Mounts a tmpfs on a folder by running the mount program, and unmounts it when the object goes.
// The constructor does not report failure itself: a test asks mounted() first and takes the reason
// from why(). Copying is ruled out because two objects would both unmount the same folder.
class TmpfsMount {
public:
    TmpfsMount(const QString& dir, const QString& options) : dir_(dir)
    {
        if (::geteuid() != 0) {
            why_ = QStringLiteral("mounting needs root");
            return;
        }
        mounted_ = run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                        QStringLiteral("tmpfs"), dir});
    }
    ~TmpfsMount()
    {
        if (mounted_)
            // Lazily: a window may still hold a file open there while the test ends.
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), dir_});
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool mounted() const { return mounted_; }
    // A failed remount changes only why_; mounted_ stays true, so the destructor still unmounts.
    bool remountReadOnly() { return run({QStringLiteral("-o"), QStringLiteral("remount,ro"), dir_}); }
    QString why() const { return why_; }

private:
    bool run(const QStringList& arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        // waitForFinished is also false when mount could not be started. Standard error is then
        // empty, and errorString() supplies the reason.
        if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            why_ = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            if (why_.isEmpty())
                why_ = mount.errorString();
            return false;
        }
        return true;
    }
    QString dir_;
    QString why_;
    bool mounted_ = false;
};
