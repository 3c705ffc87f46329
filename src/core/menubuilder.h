// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds menus and actions from the rows of the menu table.
#include "core/menutable.h"

#include <QHash>
#include <QString>
#include <functional>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class MenuBuilder {
public:
    using Trigger = std::function<void(const menu::Row& row)>;

    // Visible items go into their menus; invisible ones are added to shortcutHome,
    // where their shortcuts keep working while the items are never shown.
    MenuBuilder(QWidget* shortcutHome, Trigger trigger);

    void buildMenuBar(QMenuBar* bar, std::span<const menu::Row> rows);
    QMenu* buildPopup(QWidget* parent, const QString& name, std::span<const menu::Row> rows);

    QAction* action(const QString& name) const { return actions_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    const menu::Row* row(const QString& name) const { return rows_.value(name); }
    // The submenu actions above an item, innermost first.
    QList<QAction*> parentsOf(const QString& name) const { return parents_.value(name); }
    const QHash<QString, QAction*>& actions() const { return actions_; }

private:
    QAction* makeAction(QWidget* owner, const menu::Row& row);
    void buildItems(QMenu* menu, std::span<const menu::Row> rows, std::size_t& at, int depth,
                    bool hidden, QList<QAction*> parents);

    QWidget* shortcutHome_;
    Trigger trigger_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, const menu::Row*> rows_;
    QHash<QString, QList<QAction*>> parents_;
};

// "short|long" split; a hint without "|" is both.
QString shortHint(const QString& hint);
QString longHint(const QString& hint);
// The access key of a caption: the letter after a single "&", lowered; none
// without one ("&&" is an ampersand).
QChar accessKey(const QString& caption);
