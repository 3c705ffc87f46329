// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/textbytes.h"

namespace textbytes {

// Splits, measures and decodes text as raw bytes, without altering invalid sequences. Line
// splitting is the base for measuring and for converting breaks, and the decoder is the base for
// counting characters. The lines are views into the text passed in, so that text must stay alive
// and unchanged while they are used.
QList<Line> splitLines(QByteArrayView text)
{
    QList<Line> lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        // For "a\r\nb" the CR at index 1 gives a break of 2; i then moves to 2 and the next line
        // starts at 3. A CR followed by anything else is a break of its own.
        const qsizetype breakLength = (c == '\r' && i + 1 < size && text[i + 1] == '\n') ? 2 : 1;
        lines.append({text.sliced(start, i - start), text.sliced(i, breakLength)});
        i += breakLength - 1;
        start = i + 1;
    }
    // Only text after the last break makes a further line, and its break is an empty view.
    if (start < size)
        lines.append({text.sliced(start), {}});
    return lines;
}

// Takes the length from the lead byte, then shifts in six bits per continuation byte: C3 A9 gives
// U+00E9 and a length of 2. The index must lie inside the text, and codePoint is left untouched
// when 0 is returned.
int decodeAt(QByteArrayView text, qsizetype i, char32_t& codePoint)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    int length = 0;
    char32_t cp = 0, minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Turns down overlong forms (E0 80 80 gives 0, below 0x800), values past the Unicode range (F4
    // 90 80 80 gives 0x110000) and surrogates.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    codePoint = cp;
    return length;
}

// Encodes without checking, so the caller must pass a valid code point; U+20AC becomes E2 82 AC.
void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

qint64 characterCount(QByteArrayView text)
{
    qint64 count = 0;
    char32_t cp = 0;
    for (qsizetype i = 0; i < text.size(); ++count) {
        // A stray byte counts as one character, as in the editor.
        const int length = decodeAt(text, i, cp);
        i += length > 0 ? length : 1;
    }
    return count;
}

qint64 measuredLength(QByteArrayView text)
{
    qint64 length = 0;
    // "a\nb" measures 4: one for each letter and two for the break.
    for (const Line& line : splitLines(text))
        length += characterCount(line.content) + (line.lineBreak.isEmpty() ? 0 : 2);
    return length;
}

QByteArrayView breakBytes(LineBreaks breaks)
{
    return breaks == LineBreaks::CRLF ? QByteArrayView("\r\n") : QByteArrayView("\n");
}

QByteArray withLineBreaks(QByteArrayView text, LineBreaks breaks)
{
    QByteArray out;
    // The extra eighth covers LF to CR LF growth for lines averaging eight bytes or more, break
    // included.
    out.reserve(text.size() + text.size() / 8);
    for (const Line& line : splitLines(text)) {
        out.append(line.content);
        if (!line.lineBreak.isEmpty())
            out.append(breakBytes(breaks));
    }
    return out;
}

}  // namespace textbytes
