// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/progressdisplay.h"

#include "core/appcontext.h"

#include <QCoreApplication>

namespace {
int quietTime = 500;
constexpr int showEvery = 100;
// Events run this often from the start, also before anything shows, so that
// the window answers (and repaints) within 100 ms whatever the work takes.
int yieldEvery = 20;
}

ProgressDisplay::ProgressDisplay(WindowServices& window, QString what) : window_(window), what_(std::move(what))
{
    timer_.start();
}

ProgressDisplay::~ProgressDisplay()
{
    if (shown_)
        window_.showProgress(QString());
}

void ProgressDisplay::operator()(qint64 done, qint64 total)
{
    const qint64 now = timer_.elapsed();
    const bool show = now >= quietTime && (lastShown_ < 0 || now - lastShown_ >= showEvery);
    // The first call turns the loop at once: the work before it counts too.
    if (!show && lastYield_ >= 0 && now - lastYield_ < yieldEvery)
        return;
    if (show) {
        lastShown_ = now;
        QString text = what_;
        if (total > 0)
            text += QStringLiteral(" %1%").arg(qMin<qint64>(100, done * 100 / total));
        window_.showProgress(text);
        shown_ = true;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lastYield_ = timer_.elapsed();
}

ProgressDisplay::QuietTime::QuietTime(int milliseconds) : saved_(quietTime) { quietTime = milliseconds; }

ProgressDisplay::QuietTime::~QuietTime() { quietTime = saved_; }

ProgressDisplay::YieldTime::YieldTime(int milliseconds) : saved_(yieldEvery) { yieldEvery = milliseconds; }

ProgressDisplay::YieldTime::~YieldTime() { yieldEvery = saved_; }
