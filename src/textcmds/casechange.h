// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Upper, Lower, Word and Reverse case on a piece of text.
//   Upper:   a to z become A to Z; nothing else changes.
//   Lower:   every letter with a small form takes it (Unicode's simple
//            mapping, so É becomes é and one character stays one).
//   Word:    the first character, and each one after a space, a tab or a
//            line break, is raised as in Upper; nothing is lowered.
//   Reverse: A to Z are lowered, a to z raised; other letters stay.
// Bytes that are not valid UTF-8 and NUL bytes come back unchanged.
#include "textcmds/lineblock.h"

#include <QByteArrayView>

// Menu tags of the four items.
enum class CaseChange { Upper = 1, Lower = 2, Word = 3, Reverse = 4 };

// The new text goes in place of the highlighted text; the caret ends behind it.
[[nodiscard]] BlockRewrite changeCase(QByteArrayView text, CaseChange change);
