// SPDX-License-Identifier: GPL-3.0-or-later
// Go To: a screen line, and the first screen line that starts with a phrase.
#include "editor/editorcontrol.h"
#include "editor/screenlines.h"
#include "editor/texteditor_p.h"

#include <algorithm>
#include <cstring>

using namespace editordetail;

void TextEditor::gotoLine(int line)
{
    long start, end;
    lines_->lineRange(line, start, end);
    sci(Sci::SCI_GOTOPOS, (unsigned long)start);
}

namespace {

// Whether a line's text, tabs expanded from column `column` and cut to 255
// characters, starts with phrase once the characters of code 32 and below are
// gone from its start (a line of only those keeps its last one), with a to z
// read as A to Z.
bool lineStartsWith(const unsigned char* s, long n, long column, int tabSize, const QByteArray& phrase)
{
    constexpr int maxChars = 255;
    int chars = 0;
    long i = 0;
    unsigned char lastBlank = 0;
    // Leading characters of code 32 and below, as expanded.
    while (i < n && s[i] <= 32 && chars < maxChars) {
        const int width = s[i] == '\t' ? int(tabSize - column % tabSize) : 1;
        lastBlank = s[i] == '\t' ? ' ' : s[i];
        const int taken = std::min(width, maxChars - chars);
        chars += taken;
        column += taken;
        ++i;
    }
    if (i == n || chars >= maxChars) {
        // Nothing but such characters: the last one stays.
        return lastBlank != 0 && phrase.size() == 1 && (unsigned char)phrase[0] == lastBlank;
    }
    int pending = 0;   // blanks of a tab not compared yet
    for (const char want : phrase) {
        unsigned char c;
        if (pending > 0) {
            c = ' ';
            --pending;
        } else {
            if (i >= n || chars >= maxChars)
                return false;
            c = s[i++];
            if (c == '\t') {
                const int width = int(tabSize - column % tabSize);
                const int taken = std::min(width, maxChars - chars);
                chars += taken;
                column += taken;
                pending = taken - 1;
                c = ' ';
            } else if ((c & 0xC0) != 0x80) {
                ++chars;
                ++column;
            }
        }
        if (c >= 'a' && c <= 'z')
            c = (unsigned char)(c - 32);
        if (c != (unsigned char)want)
            return false;
    }
    // A character cut in two by the 255 limit does not count.
    return i >= n || (s[i] & 0xC0) != 0x80 || chars < maxChars;
}

// The column after a text that starts at `column`, as the control counts it:
// a tab runs to the next stop, every other character is one.
long columnAfter(const char* s, size_t n, long column, int tabSize)
{
    for (size_t i = 0; i < n;) {
        const auto* tab = static_cast<const char*>(std::memchr(s + i, '\t', n - i));
        const size_t stop = tab ? size_t(tab - s) : n;
        column += long(countChars(s + i, stop - i));
        if (!tab)
            break;
        column = (column / tabSize + 1) * tabSize;
        i = stop + 1;
    }
    return column;
}

}  // namespace

int TextEditor::findLineStartingWith(int from, const QString& upperPhrase) const
{
    const QByteArray phrase = upperPhrase.toUtf8();
    const int last = lineCount();
    if (phrase.isEmpty() || from < 1 || from > last)
        return 0;
    const int size = tabSize();
    if (wordWrap_) {
        // A row that goes on from the one before starts at the column that one
        // ends at: asking the control would walk its line from the start for
        // every row, which in a line of a megabyte took most of a minute.
        long rowEnd = -1, endColumn = 0;
        for (int line = from; line <= last; ++line) {
            long start, end;
            lines_->lineRange(line, start, end);
            const char* s = rangePointer(start, end - start);
            const long column = start == rowEnd ? endColumn : sci(Sci::SCI_GETCOLUMN, (unsigned long)start);
            if (lineStartsWith(reinterpret_cast<const unsigned char*>(s), end - start, column, size, phrase))
                return line;
            rowEnd = end > start ? end : -1;
            endColumn = columnAfter(s, size_t(end - start), column, size);
        }
        return 0;
    }
    // Unwrapped, a screen line is a line of the file: one pass over the bytes.
    const long begin = sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)(from - 1));
    const long length = sci(Sci::SCI_GETLENGTH);
    const auto* text = reinterpret_cast<const unsigned char*>(rangePointer(begin, length - begin));
    const long n = length - begin;
    int line = from;
    for (long at = 0;;) {
        long end = at;
        while (end < n && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (lineStartsWith(text + at, end - at, 0, size, phrase))
            return line;
        if (end >= n)
            return 0;
        at = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
        ++line;
    }
}
