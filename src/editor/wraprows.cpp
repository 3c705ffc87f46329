#include "editor/wraprows.h"

#include <QFontMetricsF>
#include <vector>

namespace editordetail {

UniformWidths::UniformWidths(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('x'));
    static constexpr struct {
        char32_t first, last;
    } ranges[] = {
        {0x00A0, 0x024F},   // Latin-1 and Latin Extended
        {0x0370, 0x03FF},   // Greek
        {0x0400, 0x052F},   // Cyrillic
        {0x1E00, 0x1EFF},   // Latin Extended Additional
        {0x2010, 0x2027},   // dashes, quotes, bullets
        {0x2030, 0x205E},
        {0x20A0, 0x20BF},   // currency signs
    };
    for (const auto& range : ranges) {
        for (char32_t c = range.first; c <= range.last; ++c) {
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
                continue;
            default:
                break;
            }
            // Only what the face draws itself: another face stands in with its own width.
            if (metrics.inFontUcs4(c) && metrics.horizontalAdvance(QString::fromUcs4(&c, 1)) == width)
                set_.set(c);
        }
    }
}

namespace {

// Positions are kept as the control keeps them (single precision), which is
// exact while they stay below this; wider lines are left to the control.
constexpr float exactLimit = 131072.0f;
constexpr int tabMinimumPixels = 2;
constexpr float italicOverhang = 2.0f;
constexpr int narrowest = 20;   // the control never wraps narrower

// Decodes one character of two or three bytes; 0 when malformed or not uniform.
char32_t uniformChar(const unsigned char* s, size_t n, size_t& i, const UniformWidths* uniform)
{
    if (!uniform)
        return 0;
    const unsigned char lead = s[i];
    char32_t c = 0;
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        c = lead & 0x1F;
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        c = lead & 0x0F;
        length = 3;
    } else {
        return 0;
    }
    if (i + length > n)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (s[i + k] & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (c >= 0xD800 && c <= 0xDFFF) || !uniform->has(c))
        return 0;
    i += length - 1;
    return c;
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

int wrapRows(const char* text, size_t n, const WrapMetrics& m)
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
    float at = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        x.push_back(at);
        if (c == '\t') {
            const float next = float(int((at + tabMinimumPixels) / m.tab) + 1) * m.tab;
            at = (next - at) + at;
            blank.push_back(1);
        } else if (c == ' ') {
            at += m.space;
            blank.push_back(1);
        } else if ((c >= 0x21 && c < 0x7F) || (c >= 0x80 && uniformChar(s, n, i, m.uniform))) {
            at += m.advance;
            blank.push_back(0);
        } else {
            return 0;
        }
        if (at >= exactLimit)
            return 0;
    }
    const size_t count = x.size();
    if (m.italic && count > 0 && !blank.back())
        at += italicOverhang;   // the last piece is italic and ends in ink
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
    return rows + 1;
}

}  // namespace editordetail
