// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sort: the lines of a block in ascending order, ignoring case, in the
// collation of a locale; empty lines first.
#include "textcmds/lineblock.h"

#include <QByteArrayView>
#include <QLocale>

// The program's own limits: lines of at most this many characters, and at
// most this many lines in one sort.
inline constexpr int sortLineLimit = 255;
inline constexpr int sortLineCapacity = 16368;

// Each sorted line is followed by a break in the given convention, so a
// block that ran to the end of the file comes back ending with a break.
// Lines that compare equal keep their order. Bytes that are not valid UTF-8
// take part in the comparison as replacement characters and come back as
// they were. Fails with LineTooLong or TooManyLines and no text.
[[nodiscard]] BlockRewrite sortLines(QByteArrayView block, const QLocale& locale, LineBreaks breaks);
