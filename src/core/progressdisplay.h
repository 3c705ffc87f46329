// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows how far a long load or save has got, once it has taken a moment, and
// lets the window repaint and timers and sockets run meanwhile, from the
// start. User input waits; whatever else could change documents waits on
// DocumentsBusy.
#include <QElapsedTimer>
#include <QString>

class WindowServices;

class ProgressDisplay {
public:
    ProgressDisplay(WindowServices& window, QString what);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void operator()(qint64 done, qint64 total);

    // How long an operation runs before its progress shows, changed while one
    // lives (tests set 0 so that the event loop runs at once).
    class QuietTime {
    public:
        explicit QuietTime(int milliseconds);
        ~QuietTime();
        QuietTime(const QuietTime&) = delete;
        QuietTime& operator=(const QuietTime&) = delete;
    private:
        int saved_;
    };
    // How long work may run between two turns of the event loop (tests set 0).
    class YieldTime {
    public:
        explicit YieldTime(int milliseconds);
        ~YieldTime();
        YieldTime(const YieldTime&) = delete;
        YieldTime& operator=(const YieldTime&) = delete;
    private:
        int saved_;
    };

private:
    WindowServices& window_;
    QString what_;
    QElapsedTimer timer_;
    qint64 lastShown_ = -1;
    qint64 lastYield_ = -1;
    bool shown_ = false;
};
