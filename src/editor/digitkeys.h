// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl+0..9 and Shift+Ctrl+0..9 are the editor's marker keys on every
// keyboard layout, but the digit row gives digits only on some: with Shift it
// gives ")" for 0 on a US keyboard and "=" on a German one, and without Shift
// "&" for 1 on a French one. Where the window system says which key was
// pressed (X11 and Wayland), the key's place in the row says the digit.
#include <QKeyCombination>

class QKeyEvent;

// The event's key; a digit-row key held with Ctrl or Shift+Ctrl reads as its
// digit with those modifiers, whatever the layout puts on it.
[[nodiscard]] QKeyCombination layoutFreeKey(const QKeyEvent& event);
