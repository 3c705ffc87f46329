// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shift Left and Shift Right: every line of a block gains or loses one unit
// of indent, a number of spaces or one tab character.
#include "textcmds/lineblock.h"

#include <QByteArrayView>

// Menu tags of the two items.
enum class ShiftDirection { Left = 1, Right = 2 };

struct ShiftSettings {
    bool useTabs = false;   // "ShiftTabs"
    int amount = 1;         // "ShiftNum", spaces per shift while useTabs is off
    bool realTabs = true;   // "RealTabs"
    int tabSize = 8;        // the file's tab size
};

// Right inserts `count` spaces or one tab; Left removes up to `count` leading
// blanks (spaces or tabs, a tab counting as one).
struct [[nodiscard]] ShiftUnit {
    bool tab = false;
    int count = 0;
};
// The amount comes from the settings file unchecked; a count below 0 acts
// as 0 and one above maxShiftCount as maxShiftCount, so that a stray value
// cannot blow a block up to gigabytes.
inline constexpr int maxShiftCount = 255;
[[nodiscard]] ShiftUnit shiftUnit(const ShiftSettings& settings);

// Rewrites every line of the block, a last line without a break included;
// each line keeps its own break. Afterwards the block is highlighted again.
[[nodiscard]] BlockRewrite shiftLines(QByteArrayView block, ShiftDirection direction,
                                      const ShiftSettings& settings);
