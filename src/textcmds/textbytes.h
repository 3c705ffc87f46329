// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text as the editor holds it: UTF-8 bytes that may also carry invalid
// sequences and NUL bytes. The rewrites work on these bytes so that every
// byte their rule does not change comes back exactly. A line break is CR LF,
// LF or a lone CR, as the editor reads them; a character is a valid UTF-8
// sequence or one stray byte, as the editor counts them.
#include "editor/texteditor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace textbytes {

// One line of a text: its characters and the break after it (empty for a
// last line that has none).
struct Line {
    QByteArrayView content;
    QByteArrayView lineBreak;
};

// The lines of text. A final break does not start a further, empty line;
// an empty text has no lines.
[[nodiscard]] QList<Line> splitLines(QByteArrayView text);

// Characters in text, every line break counting two (the editor's measure).
[[nodiscard]] qint64 measuredLength(QByteArrayView text);
// Characters without any break rule (a CR or LF counts one).
[[nodiscard]] qint64 characterCount(QByteArrayView text);

// The break bytes of a convention.
[[nodiscard]] QByteArrayView breakBytes(LineBreaks breaks);
// text with every break in the given convention.
[[nodiscard]] QByteArray withLineBreaks(QByteArrayView text, LineBreaks breaks);

// Length of the valid UTF-8 sequence at text[i] and its code point; 0 when
// the byte there does not start one.
[[nodiscard]] int decodeAt(QByteArrayView text, qsizetype i, char32_t& codePoint);
void appendUtf8(QByteArray& out, char32_t codePoint);

}  // namespace textbytes
