// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/digitkeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// The native scan code is the xkb keycode there: the digit row runs from 1
// (10) to 9 (18) and 0 (19). Other platforms count keys otherwise (a frame
// buffer's evdev codes start at 2); offscreen has none of its own, only those
// a test's event carries.
bool scanCodesAreXkb()
{
    static const bool xkb = [] {
        const QString platform = QGuiApplication::platformName();
        return platform == u"xcb" || platform.startsWith(u"wayland") || platform == u"offscreen";
    }();
    return xkb;
}

constexpr quint32 digitRowFirst = 10;
constexpr quint32 digitRowLast = 19;

}  // namespace

QKeyCombination layoutFreeKey(const QKeyEvent& event)
{
    const QKeyCombination key = event.keyCombination();
    const Qt::KeyboardModifiers held =
        key.keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const quint32 code = event.nativeScanCode();
    if (code < digitRowFirst || code > digitRowLast
        || (held != Qt::ControlModifier && held != (Qt::ShiftModifier | Qt::ControlModifier)) || !scanCodesAreXkb())
        return key;
    return QKeyCombination(held, Qt::Key(Qt::Key_0 + int(code - digitRowFirst + 1) % 10));
}
