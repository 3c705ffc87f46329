// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Join: each run of consecutive non-empty lines of a block becomes one line,
// a single space standing where each line break was. Empty lines (no
// characters at all) stay, with their breaks, and keep the paragraphs apart;
// a line of only blanks or a form feed counts as text.
#include "textcmds/lineblock.h"

#include <QByteArrayView>

[[nodiscard]] BlockRewrite joinParagraphs(QByteArrayView block);
