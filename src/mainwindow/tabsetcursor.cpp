// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/tabsetcursor.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>

namespace {
// Shows a pointing hand while the mouse is over a tab and drops it over the bar's empty part or
// when the mouse leaves. The filter returns false, so the tab bar still handles each event itself.
class HandOverTabs : public QObject {
public:
    explicit HandOverTabs(QTabBar& tabSet) : QObject(&tabSet), tabSet_(tabSet) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &tabSet_ && event->type() == QEvent::MouseMove) {
            if (tabSet_.tabAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0)
                tabSet_.setCursor(Qt::PointingHandCursor);
            else
                tabSet_.unsetCursor();
        } else if (watched == &tabSet_ && event->type() == QEvent::Leave) {
            tabSet_.unsetCursor();
        }
        return false;
    }

private:
    QTabBar& tabSet_;
};
}

void FollowTabsWithHandCursor(QTabBar& tabSet)
{
    // Without tracking, moves arrive only while a button is held.
    tabSet.setMouseTracking(true);
    tabSet.installEventFilter(new HandOverTabs(tabSet));
}
