#pragma once
// Helpers shared by the editor's source files; not part of its interface.
#include <QByteArray>

namespace editordetail {

// The text area's margins, in pixels.
constexpr int leftPixelMargin = 12;
constexpr int rightPixelMargin = 8;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks and tabs cut before every line break and at the end.
QByteArray trimmedLines(const QByteArray& bytes);

}  // namespace editordetail
