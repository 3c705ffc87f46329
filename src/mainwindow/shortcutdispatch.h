// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window sees every key before the focused control: the first menu item
// (in menu order, invisible ones included) whose shortcut is the key takes it
// while the item and every menu above it are enabled; otherwise the key goes
// on to the focused control, in an editor to its own key table.
#include "core/menutable.h"

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <span>

class MenuBuilder;
class QAction;
class QWidget;

// The key as the menu table spells it: keypad state dropped, Enter as Return,
// Backtab as Shift+Tab, "+" without Shift, and any other shifted US
// punctuation mark as its unshifted key with Shift (Shift+Ctrl+[ arrives as
// Shift+Ctrl+{).
QKeyCombination normalisedKey(QKeyCombination key);

// Shortcut of each row, first row first; rows that only show their key are left out.
class ShortcutTable {
public:
    explicit ShortcutTable(std::span<const menu::Row> rows);
    const menu::Row* firstMatch(QKeyCombination key) const;   // key normalised here
private:
    QHash<int, const menu::Row*> first_;
};

class ShortcutDispatch : public QObject {
    Q_OBJECT
public:
    // Watches the keys of window (through the application's event filter) for
    // the shortcuts of rows, whose actions menus holds.
    ShortcutDispatch(QWidget* window, const MenuBuilder& menus, std::span<const menu::Row> rows);

    // The action that takes the key now, or nullptr when it goes on to the focused control.
    QAction* takes(QKeyCombination key) const;
    const ShortcutTable& table() const { return table_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    const MenuBuilder& menus_;
    ShortcutTable table_;
};
