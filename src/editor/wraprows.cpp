// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/wraprows.h"

#include <QFontMetricsF>
#include <vector>

namespace editordetail {

namespace {

bool drawnInARow(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF))
        return false;   // Hangul letters that join into syllables
    switch (QChar::direction(c)) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirON:
    case QChar::DirWS:
        break;
    default:
        return false;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

}  // namespace

CharWidths::CharWidths(const QFont& font) : font_(font), widths_(0x10000, unmeasured) {}

void CharWidths::measure(std::vector<char32_t> characters)
{
    const QFontMetricsF metrics(font_);
    for (const char32_t c : characters) {
        if (c >= widths_.size() || widths_[c] != unmeasured)
            continue;
        // The face's own glyph or another face's, as the control gets it.
        const qreal width = drawnInARow(c) ? metrics.horizontalAdvance(QString::fromUcs4(&c, 1)) : 0;
        widths_[c] = width > 0 ? float(width) : 0;
    }
}

namespace {

// Positions are kept as the control keeps them (single precision), which is
// exact while they stay below this; wider lines are left to the control.
constexpr float exactLimit = 131072.0f;
constexpr int tabMinimumPixels = 2;
constexpr float italicOverhang = 2.0f;
constexpr float boxPadding = 3.0f;   // a box is its letters and this much more
constexpr int narrowest = 20;   // the control never wraps narrower

// What the control draws for one character: a character of its own width, or
// a box with the character's name or byte value in it; or something this does
// not reproduce (a mark, a character beyond the BMP), or one to be measured.
struct Glyph {
    enum Kind { Unknown, Plain, Box, Unmeasured } kind = Unknown;
    size_t bytes = 1;
    int letters = 0;    // in a box
    float width = 0;    // of a plain character beyond ASCII
    char32_t code = 0;  // of one to be measured
};

Glyph character(char32_t code, size_t bytes, const CharWidths* widths)
{
    if (!widths)
        return {};
    const float width = widths->width(code);
    if (width == CharWidths::unmeasured)
        return {Glyph::Unmeasured, bytes, 0, 0, code};
    return width > 0 ? Glyph{Glyph::Plain, bytes, 0, width} : Glyph{};
}

constexpr const char* controlNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF", "VT", "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};
constexpr const char* c1Names[32] = {
    "PAD", "HOP", "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS", "HTJ", "VTS", "PLD", "PLU", "RI", "SS2", "SS3",
    "DCS", "PU1", "PU2", "STS", "CCH", "MW", "SPA", "EPA", "SOS", "SGCI", "SCI", "CSI", "ST", "OSC", "PM", "APC"};

constexpr int length(const char* name) { return name[1] == 0 ? 1 : name[2] == 0 ? 2 : name[3] == 0 ? 3 : 4; }

bool trail(unsigned char c) { return (c & 0xC0) == 0x80; }

// As the control reads UTF-8: a byte that starts no valid sequence is shown
// as a box of its value ("xFF"), on its own.
Glyph glyphAt(const unsigned char* s, size_t n, size_t i, const CharWidths* widths)
{
    const unsigned char c = s[i];
    if (c < 0x20)
        return {Glyph::Box, 1, length(controlNames[c])};
    if (c == 0x7F)
        return {};   // drawn from the face, at whatever width it has there
    if (c < 0x80)
        return {Glyph::Plain, 1, 0};
    const Glyph invalid{Glyph::Box, 1, 3};
    const size_t left = n - i;
    if (c >= 0xC2 && c <= 0xDF) {
        if (left < 2 || !trail(s[i + 1]))
            return invalid;
        if (c == 0xC2 && s[i + 1] < 0xA0)
            return {Glyph::Box, 2, length(c1Names[s[i + 1] - 0x80])};
        return character(char32_t((c & 0x1F) << 6 | (s[i + 1] & 0x3F)), 2, widths);
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !trail(s[i + 1]) || !trail(s[i + 2]) || (c == 0xE0 && s[i + 1] < 0xA0)
            || (c == 0xED && s[i + 1] >= 0xA0))
            return invalid;
        if (c == 0xEF && (s[i + 1] == 0xBF || s[i + 1] == 0xB7))
            return {};   // non-characters among these: the control has its own rule
        if (c == 0xE2 && s[i + 1] == 0x80 && (s[i + 2] == 0xA8 || s[i + 2] == 0xA9))
            return {Glyph::Box, 3, 2};   // LS, PS
        return character(char32_t((c & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F)), 3, widths);
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !trail(s[i + 1]) || !trail(s[i + 2]) || !trail(s[i + 3]) || (c == 0xF0 && s[i + 1] < 0x90)
            || (c == 0xF4 && s[i + 1] >= 0x90))
            return invalid;
        return {};
    }
    return invalid;
}

// The common case: printable ASCII without tabs, every character as wide as a
// blank, so that a character's position is its index times the width (in
// 64ths of a pixel, as the text engine measures). Each row then breaks after
// a known number of characters, or before the last word that starts within
// them; only those ends are looked at. -1 when the width is not in 64ths.
int plainRows(const unsigned char* s, size_t n, const WrapMetrics& m, int width)
{
    const double units = double(m.advance) * 64.0;
    const long long advance = (long long)units;
    if (advance <= 0 || double(advance) != units)
        return -1;
    const long long edge = 64LL * width;
    const long long count = (long long)n;
    const long long end = count * advance + ((m.italic && n > 0 && s[n - 1] != ' ') ? 64 * 2 : 0);
    if (edge > end)
        return 1;
    const long long columns = (edge + advance - 1) / advance;   // characters that reach the edge
    int rows = 0;
    long long start = 0;   // of the row
    for (;;) {
        long long over = start + columns - 1;   // the character that reaches the edge
        if (over >= count - 1) {
            if (end - start * advance < edge)
                break;   // the rest fits
            over = count - 1;
        }
        long long next = start;
        for (long long q = over - 1; q > start; --q) {
            if (s[q - 1] == ' ' && s[q] != ' ') {
                next = q;   // the last word that starts on the row
                break;
            }
        }
        if (next == start) {
            if (over > 0)
                next = over;   // mid-word
            if (next == start)
                ++next;        // at least one character on a row
        }
        start = next;
        ++rows;
    }
    return rows + 1;
}

bool plainLine(const unsigned char* s, size_t n)
{
    unsigned char bad = 0;
    for (size_t i = 0; i < n; ++i)
        bad |= (s[i] < 0x20) | (s[i] >= 0x7F);
    return !bad;
}

}  // namespace

int wrapRows(const char* text, size_t n, const WrapMetrics& m, std::vector<char32_t>* unmeasured)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const int width = m.width < narrowest ? narrowest : m.width;
    if (m.space == m.advance && double(n) * m.advance < exactLimit && plainLine(s, n)) {
        const int rows = plainRows(s, n, m, width);
        if (rows > 0)
            return rows;
    }
    // x at the start of each character, and whether it is a blank.
    thread_local std::vector<float> x;
    thread_local std::vector<unsigned char> blank;
    x.clear();
    blank.clear();
    size_t lastBytes = 0;   // of the last character
    float at = 0;
    bool endsInInk = false;   // the last piece is text, not a blank, tab or box
    bool known = true;        // every character's width
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        x.push_back(at);
        endsInInk = false;
        lastBytes = 1;
        if (c == '\t') {
            const float next = float(int((at + tabMinimumPixels) / m.tab) + 1) * m.tab;
            at = (next - at) + at;
            blank.push_back(1);
        } else if (c == ' ') {
            at += m.space;
            blank.push_back(1);
        } else {
            const Glyph glyph = glyphAt(s, n, i, m.widths);
            if (glyph.kind == Glyph::Unknown)
                return 0;
            if (glyph.kind == Glyph::Unmeasured) {
                if (!unmeasured)
                    return 0;
                // Every one the line holds, so that one measuring does.
                unmeasured->push_back(glyph.code);
                known = false;
            } else if (glyph.kind == Glyph::Box) {
                at = (float(glyph.letters) * m.advance + boxPadding) + at;
            } else {
                at += c < 0x80 ? m.advance : glyph.width;
                endsInInk = true;
            }
            blank.push_back(0);
            i += glyph.bytes - 1;
            lastBytes = glyph.bytes;
        }
        if (at >= exactLimit)
            return 0;
    }
    if (!known)
        return 0;
    const size_t count = x.size();
    if (m.italic && endsInInk)
        at += italicOverhang;
    x.push_back(at);

    if (width > at)
        return 1;
    int rows = 0;
    size_t lastGoodBreak = 0, lastLineStart = 0;
    double startOffset = 0;
    size_t p = 0;
    while (p < count) {
        if (x[p + 1] - startOffset >= width) {
            if (lastGoodBreak == lastLineStart) {
                if (p > 0)
                    lastGoodBreak = p;   // mid-word: the character that overflows starts the row
                if (lastGoodBreak == lastLineStart)
                    ++lastGoodBreak;     // at least one character on a row
            }
            lastLineStart = lastGoodBreak;
            ++rows;
            startOffset = x[lastGoodBreak];
            p = lastGoodBreak + 1;
            continue;
        }
        if (p > 0 && blank[p - 1] && !blank[p])
            lastGoodBreak = p;
        ++p;
    }
    // The control goes on byte by byte after a row's first character: when
    // that is the line's last, of several bytes and as wide as the row, it
    // finds the row full once more and ends the line with an empty one.
    if (count > 0 && lastLineStart == count - 1 && lastBytes > 1 && x[count] - x[count - 1] >= width)
        ++rows;
    return rows + 1;
}

}  // namespace editordetail
