// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/shortcutdispatch.h"

#include "core/menubuilder.h"
#include "editor/digitkeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace {
// Shifted punctuation of the US layout and the key it sits on.
Qt::Key unshifted(Qt::Key key)
{
    switch (key) {
    case Qt::Key_BraceLeft: return Qt::Key_BracketLeft;
    case Qt::Key_BraceRight: return Qt::Key_BracketRight;
    case Qt::Key_Bar: return Qt::Key_Backslash;
    case Qt::Key_Colon: return Qt::Key_Semicolon;
    case Qt::Key_QuoteDbl: return Qt::Key_Apostrophe;
    case Qt::Key_Less: return Qt::Key_Comma;
    case Qt::Key_Greater: return Qt::Key_Period;
    case Qt::Key_Question: return Qt::Key_Slash;
    case Qt::Key_AsciiTilde: return Qt::Key_QuoteLeft;
    case Qt::Key_Underscore: return Qt::Key_Minus;
    default: return key;
    }
}
}

QKeyCombination normalisedKey(QKeyCombination combination)
{
    Qt::Key key = combination.key();
    Qt::KeyboardModifiers mods = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        mods |= Qt::ShiftModifier;
    }
    // "+" is a key of its own on the keypad and on many layouts, and Shift+=
    // on the US one: Ctrl++ is the same key on all of them. Shift+Ctrl+= on
    // a layout with "=" over the 0 is Shift+Ctrl+0 and stays apart.
    if (key == Qt::Key_Plus)
        mods &= ~Qt::ShiftModifier;
    if (mods & Qt::ShiftModifier)
        key = unshifted(key);
    return QKeyCombination(mods, key);
}

ShortcutTable::ShortcutTable(std::span<const menu::Row> rows)
{
    for (const menu::Row& row : rows) {
        if (row.shortcut.isEmpty() || (row.flags & menu::ShownOnly))
            continue;
        const QKeySequence sequence = QKeySequence::fromString(row.shortcut, QKeySequence::PortableText);
        if (sequence.isEmpty())
            continue;
        const int key = normalisedKey(sequence[0]).toCombined();
        if (!first_.contains(key))
            first_.insert(key, &row);
    }
}

const menu::Row* ShortcutTable::firstMatch(QKeyCombination key) const
{
    return first_.value(normalisedKey(key).toCombined(), nullptr);
}

ShortcutDispatch::ShortcutDispatch(QWidget* window, const MenuBuilder& menus, std::span<const menu::Row> rows)
    : QObject(window), window_(window), menus_(menus), table_(rows)
{
    // The application's filter sees a key before the focused control does,
    // including the editor's own claim on it (ShortcutOverride).
    qApp->installEventFilter(this);
}

QAction* ShortcutDispatch::takes(QKeyCombination key) const
{
    const menu::Row* row = table_.firstMatch(key);
    if (!row)
        return nullptr;
    QAction* action = menus_.action(row->name);
    if (!action || !action->isEnabled())
        return nullptr;
    for (const QAction* parent : menus_.parentsOf(row->name))
        if (!parent->isEnabled())
            return nullptr;
    return action;
}

bool ShortcutDispatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Ctrl with a digit-row key is Ctrl and its digit, as the editor reads it.
    const QKeyCombination key = layoutFreeKey(*keyEvent);
    if (!table_.firstMatch(key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // The key is the menu's to decide: Qt's own shortcut map must not see it
        // (it would let a disabled item swallow the key), so it arrives as a key press.
        keyEvent->accept();
        return true;
    }
    QAction* action = takes(key);
    if (!action)
        return false;   // on to the focused control and its key table
    keyEvent->accept();
    action->trigger();
    return true;
}
