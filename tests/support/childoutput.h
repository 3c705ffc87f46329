// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The crash tests' children say on stdout where they are ("started", "ready")
// and "flushed N" whenever N journal records are on disk. The tests wait for
// those lines, not for time: a loaded machine only makes the wait longer.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <functional>

namespace childoutput {

// The N of the last whole "flushed N" line in out; 0 before any.
inline qint64 lastFlushed(const QByteArray& out)
{
    const qsizetype end = out.lastIndexOf('\n');
    const qsizetype at = end < 0 ? -1 : out.lastIndexOf("flushed ", end);
    if (at < 0)
        return 0;
    return out.mid(at + 8, out.indexOf('\n', at) - at - 8).toLongLong();
}

// Adds the child's output to out until done() holds, the child has ended or
// timeoutMs has passed; returns done().
inline bool readUntil(QProcess& child, QByteArray& out, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (child.state() != QProcess::Running || clock.elapsed() > timeoutMs) {
            out += child.readAllStandardOutput();
            return done();
        }
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    return true;
}

}
