// SPDX-License-Identifier: GPL-3.0-or-later
// The running character and CR LF counts behind textSize(), and the
// highlighted length, counted once per highlight and text.
#include "editor/editorcounts.h"
#include "editor/editorcontrol.h"
#include "editor/texteditor_p.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>


namespace {

// Characters as the control counts them: a well-formed UTF-8 sequence is one
// character, every byte of a malformed one (non-characters included) is one.
int validWidth(const unsigned char* s, size_t n)
{
    const unsigned char c = s[0];
    const int width = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 1;
    if (width == 1 || size_t(width) > n)
        return 0;
    auto trail = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (!trail(s[1]))
        return 0;
    if (width == 2)
        return 2;
    if (!trail(s[2]))
        return 0;
    if (width == 3) {
        if (c == 0xE0 && (s[1] & 0xE0) == 0x80)
            return 0;   // overlong
        if (c == 0xED && (s[1] & 0xE0) == 0xA0)
            return 0;   // surrogate
        if (c == 0xEF && s[1] == 0xBF && (s[2] == 0xBE || s[2] == 0xBF))
            return 0;   // U+FFFE, U+FFFF
        return 3;
    }
    if (!trail(s[3]))
        return 0;
    if ((s[1] & 0x0F) == 0x0F && s[2] == 0xBF && (s[3] == 0xBE || s[3] == 0xBF))
        return 0;       // plane non-characters
    if (c == 0xF4 && s[1] > 0x8F)
        return 0;       // beyond U+10FFFF
    if (c == 0xF0 && (s[1] & 0xF0) == 0x80)
        return 0;       // overlong
    return 4;
}

}  // namespace

qint64 editordetail::countChars(const char* text, size_t n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    qint64 count = 0;
    size_t i = 0;
    while (i < n) {
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
            count += 8;
        }
        if (i >= n)
            break;
        if (s[i] < 0x80) {
            ++i;
        } else {
            const int w = validWidth(s + i, n - i);
            i += w ? size_t(w) : 1;
        }
        ++count;
    }
    return count;
}


namespace editordetail {

TextCounts::TextCounts(const EditorControl& control) : control_(control) {}

void TextCounts::reset(qint64 chars, qint64 crlfs)
{
    chars_ = chars;
    crlfs_ = crlfs;
    pendingLength_ = 0;
    ++textChanges_;
}

qint64 TextCounts::textSize()
{
    settleInsertion();
    // Every break counts two: CR LF already does, a lone LF or CR gets one more.
    const qint64 breaks = control_.sci(Sci::SCI_GETLINECOUNT) - 1;
    return chars_ + breaks - crlfs_;
}

// A place at or shortly before pos where character boundaries cannot shift.
long TextCounts::windowStart(long pos) const
{
    for (long i = 1; i <= 3 && pos - i >= 0; ++i) {
        const auto c = static_cast<unsigned char>(control_.sci(Sci::SCI_GETCHARAT, (unsigned long)(pos - i)));
        if ((c & 0xC0) != 0x80)
            return pos - i;
    }
    return pos;
}

// The first byte at or after pos that starts a character in any case.
long TextCounts::windowEnd(long pos) const
{
    const long length = control_.sci(Sci::SCI_GETLENGTH);
    while (pos < length && (static_cast<unsigned char>(control_.sci(Sci::SCI_GETCHARAT, (unsigned long)pos)) & 0xC0) == 0x80)
        ++pos;
    return pos;
}

// CR LF pairs whose CR lies in [from, to].
int TextCounts::crlfPairs(long from, long to) const
{
    from = qMax(0L, from);
    const long length = control_.sci(Sci::SCI_GETLENGTH);
    to = qMin(to, length - 2);
    if (to < from)
        return 0;
    const char* p = control_.rangePointer(from, to + 2 - from);
    const char* end = p + (to + 1 - from);
    int pairs = 0;
    while ((p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p))))) {
        if (p[1] == '\n')
            ++pairs;
        ++p;
    }
    return pairs;
}


// Only the notices before a change are taken: the ones after it make the
// control's accessibility layer count all characters up to the change, which
// would cost every keystroke the size of the file. The notice before an
// insertion carries no text, so the insertion is counted once it is in,
// at the next notice or query.
void TextCounts::settleInsertion()
{
    if (pendingLength_ == 0)
        return;
    const long pos = pendingPos_, end = pos + pendingLength_;
    pendingLength_ = 0;
    const long windowEnd = this->windowEnd(end);
    chars_ += countChars(control_.rangePointer(pendingStart_, windowEnd - pendingStart_), size_t(windowEnd - pendingStart_))
              - pendingChars_;
    crlfs_ += crlfPairs(pos - 1, end - 1) - pendingCrlfs_;
}

std::array<QByteArrayView, 2> TextCounts::piecesBetween(long from, long to) const
{
    if (to <= from)
        return {};
    const long gap = control_.sci(Sci::SCI_GETGAPPOSITION);
    long split = gap;
    for (long q = gap; q >= qMax(from, gap - 3); --q) {
        if ((static_cast<unsigned char>(control_.sci(Sci::SCI_GETCHARAT, (unsigned long)q)) & 0xC0) != 0x80) {
            split = q;
            break;
        }
    }
    split = qBound(from, split, to);
    std::array<QByteArrayView, 2> pieces;
    if (split > from)
        pieces[0] = QByteArrayView(control_.rangePointer(from, split - from), split - from);
    if (to > split)
        pieces[1] = QByteArrayView(control_.rangePointer(split, to - split), to - split);
    return pieces;
}

// Characters in [from, to), every line break counting two.
qint64 TextCounts::lengthBetween(long from, long to)
{
    if (to <= from)
        return 0;
    qint64 chars = 0, crlfs = 0;
    char before = 0;
    for (const QByteArrayView piece : piecesBetween(from, to)) {
        if (piece.isEmpty())
            continue;
        const char* p = piece.data();
        const size_t n = size_t(piece.size());
        chars += countChars(p, n);
        if (before == '\r' && p[0] == '\n')
            ++crlfs;
        for (const char* cr = p; (cr = static_cast<const char*>(std::memchr(cr, '\r', n - size_t(cr - p)))); ++cr)
            if (size_t(cr - p) + 1 < n && cr[1] == '\n')
                ++crlfs;
        before = p[n - 1];
    }
    const long breaks = control_.sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)to) - control_.sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)from);
    return chars + breaks - crlfs;
}

// The status bar asks on every refresh: the same highlight of the same text
// is not counted again, one moved at one end is counted by what it moved, and
// a highlight of most of the text by what lies outside it.
qint64 TextCounts::highlightedLength(long start, long end)
{
    if (start == end)
        return 0;
    HighlightCount& c = highlightCount_;
    if (c.changes == textChanges_ && c.start == start && c.end == end)
        return c.length;
    const long length = control_.sci(Sci::SCI_GETLENGTH);
    const bool known = c.changes == textChanges_ && (c.start == start || c.end == end);
    const long moved = !known ? LONG_MAX : c.start == start ? std::abs(end - c.end) : std::abs(start - c.start);
    const long outside = start + (length - end);
    qint64 counted;
    if (moved <= qMin(outside, end - start)) {
        counted = c.length;
        if (c.start == start)
            counted += end > c.end ? lengthBetween(c.end, end) : -lengthBetween(end, c.end);
        else
            counted += start < c.start ? lengthBetween(start, c.start) : -lengthBetween(c.start, start);
    } else if (outside < end - start) {
        counted = textSize() - lengthBetween(0, start) - lengthBetween(end, length);
    } else {
        counted = lengthBetween(start, end);
    }
    c = {start, end, textChanges_, counted};
    return counted;
}

void TextCounts::noteChange(long position, int type, long length)
{
    if ((type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) && length > 0)
        ++textChanges_;
    settleInsertion();
    const long pos = position;
    const long docLength = control_.sci(Sci::SCI_GETLENGTH);
    auto bytes = [this](long from, long to) {
        return to > from ? QByteArray(control_.rangePointer(from, to - from), to - from) : QByteArray();
    };
    auto count = [this](long from, long to) {
        return to > from ? countChars(control_.rangePointer(from, to - from), size_t(to - from)) : 0;
    };
    if ((type & Sci::SC_MOD_BEFOREINSERT) && length > 0) {
        pendingPos_ = pos;
        pendingLength_ = length;
        pendingStart_ = windowStart(pos);
        pendingChars_ = count(pendingStart_, windowEnd(pos));
        pendingCrlfs_ = crlfPairs(pos - 1, pos - 1);
    } else if ((type & Sci::SC_MOD_BEFOREDELETE) && length > 0) {
        if (pos == 0 && length == docLength) {
            chars_ = crlfs_ = 0;
            return;
        }
        const long start = windowStart(pos), end = windowEnd(pos + length);
        const QByteArray joined = bytes(start, pos) + bytes(pos + length, end);
        chars_ += countChars(joined.constData(), size_t(joined.size())) - count(start, end);
        const bool pairAfter = pos > 0 && pos + length < docLength
                               && char(control_.sci(Sci::SCI_GETCHARAT, (unsigned long)(pos - 1))) == '\r'
                               && char(control_.sci(Sci::SCI_GETCHARAT, (unsigned long)(pos + length))) == '\n';
        crlfs_ += (pairAfter ? 1 : 0) - crlfPairs(pos - 1, pos + length - 1);
    }
}

}  // namespace editordetail
