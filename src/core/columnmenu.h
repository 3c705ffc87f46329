// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pop-up menu that lays its items out in columns, a new one starting at each
// item marked NewColumn in the menu table. Qt's QMenu makes columns only when
// it does not fit on the screen. It shows the items of a QMenu that is itself
// never shown, so that menu's aboutToShow and aboutToHide, its tool-tip switch
// and its items' handlers work as for every other menu.
#include "core/accessibility.h"

#include <QList>
#include <QRect>
#include <QWidget>

class QAction;
class QMenu;
class QStyleOptionMenuItem;

class ColumnMenu : public QWidget, public accessibility::ActionsShown {
    Q_OBJECT
public:
    // items: the menu whose actions are shown; parent: the window its hints go to.
    ColumnMenu(QMenu* items, QWidget* parent);

    // Shown with its top left corner at a screen position, kept on that screen.
    void popup(const QPoint& at);
    QAction* activeAction() const override { return active_; }
    QRect actionGeometry(QAction* action) const override;
    QAction* actionAt(const QPoint& at) const;
    void setActiveAction(QAction* action);
    // The visible items of each column, top to bottom.
    QList<QList<QAction*>> columns() const;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutItems();
    QStyleOptionMenuItem optionFor(QAction* action, const QRect& rect) const;
    void trigger(QAction* action);
    void moveActive(int columnStep, int rowStep);

    QMenu* items_;
    QList<QAction*> shown_;   // visible items, in order
    QList<QRect> rects_;      // and where each stands
    QList<int> columnOf_;
    QSize size_;
    QAction* active_ = nullptr;
};
