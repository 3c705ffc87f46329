// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told about Tabquill's controls beyond what Qt says
// by itself: the role of a few widgets of Tabquill's own, menus whose
// checkable items are check boxes and whose items are named without their
// key, and combo boxes known by their name rather than by the text they hold.
#include <QAccessible>
#include <QRect>

class QAction;
class QWidget;

namespace accessibility {

// Installs the interfaces once for the whole program; the window does it
// before its first widget is shown.
void install();

// Every widget of the class (by its metaobject's name) gets this role; its
// name is its accessible name, or a window's title.
void setRoleOf(const char* className, QAccessible::Role role);

// A checkable item tells a screen reader each time its check mark changes,
// also while its menu is closed.
void announceChecks(QAction* action);

// A widget that shows menu items as a menu does, without being a QMenu.
class ActionsShown {
public:
    virtual ~ActionsShown() = default;
    virtual QRect actionGeometry(QAction* action) const = 0;   // in the widget's own coordinates
    virtual QAction* activeAction() const = 0;
};

}
