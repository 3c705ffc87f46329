#include "core/progressdisplay.h"

#include "core/appcontext.h"

#include <QCoreApplication>

namespace {
int quietTime = 500;
constexpr int showEvery = 100;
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
    if (now < quietTime || (lastShown_ >= 0 && now - lastShown_ < showEvery))
        return;
    lastShown_ = now;
    QString text = what_;
    if (total > 0)
        text += QStringLiteral(" %1%").arg(qMin<qint64>(100, done * 100 / total));
    window_.showProgress(text);
    shown_ = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ProgressDisplay::QuietTime::QuietTime(int milliseconds) : saved_(quietTime) { quietTime = milliseconds; }

ProgressDisplay::QuietTime::~QuietTime() { quietTime = saved_; }
