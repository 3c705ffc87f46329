// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the editor's source files; not part of its interface.
#include "editor/texteditor.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstddef>

namespace editordetail {

// A text's line breaks, typed in any convention, as the file's own.
QByteArray withLineBreaks(const QString& text, LineBreaks breaks);

// The text area's margins, in pixels.
constexpr int leftPixelMargin = 12;
constexpr int rightPixelMargin = 8;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Characters as the control counts them (malformed UTF-8 a byte each).
qint64 countChars(const char* text, size_t n);

}  // namespace editordetail
