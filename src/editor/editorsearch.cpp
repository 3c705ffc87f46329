// Find, replace and the line-start search of Go To. The text is scanned in
// place through the control's own buffer: memmem when case matters, a scan
// over the bytes that can start a match when it does not. Bytes that are not
// valid UTF-8 match nothing but themselves and are never touched outside a
// match.
#include "editor/texteditor.h"
#include "editor/texteditor_p.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

using namespace editordetail;

namespace {

constexpr char32_t noCharacter = 0xFFFFFFFFu;

// One character at p: its code point and length; a byte that starts no valid
// sequence is a character of its own that matches no code point.
char32_t decode(const unsigned char* p, long available, int& length)
{
    const unsigned char c = p[0];
    length = 1;
    if (c < 0x80)
        return c;
    int need = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1, cp = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2, cp = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3, cp = c & 0x07, least = 0x10000;
    } else {
        return noCharacter;
    }
    if (available < need + 1)
        return noCharacter;
    for (int i = 1; i <= need; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return noCharacter;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return noCharacter;
    length = need + 1;
    return cp;
}

char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Every code point whose case fold differs from itself, by its fold.
const std::vector<std::pair<char32_t, char32_t>>& foldedPairs()
{
    static std::vector<std::pair<char32_t, char32_t>> pairs;
    static std::once_flag once;
    std::call_once(once, [] {
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char32_t f = fold(c);
            if (f != c)
                pairs.emplace_back(f, c);
        }
        std::sort(pairs.begin(), pairs.end());
    });
    return pairs;
}

unsigned char leadByte(char32_t c)
{
    if (c < 0x80)
        return (unsigned char)c;
    if (c < 0x800)
        return (unsigned char)(0xC0 | (c >> 6));
    if (c < 0x10000)
        return (unsigned char)(0xE0 | (c >> 12));
    return (unsigned char)(0xF0 | (c >> 18));
}

bool isDelimiterByte(char c)
{
    static const char delimiters[] = "\t\r\n `@',./?;:\"<>[]{}-=\\+|()%&^$#!~*";
    return c != 0 && std::strchr(delimiters, c) != nullptr;
}

// A search text prepared once for a whole search.
struct Pattern {
    QByteArray bytes;
    bool matchCase = true;
    bool wholeWord = false;
    std::vector<char32_t> folded;
    std::array<bool, 256> lead{};

    Pattern(QByteArray text, const TextEditor::SearchOptions& options)
        : bytes(std::move(text)), matchCase(options.matchCase), wholeWord(options.wholeWord)
    {
        if (matchCase)
            return;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        for (long at = 0, n = bytes.size(); at < n;) {
            int length = 1;
            const char32_t c = decode(p + at, n - at, length);
            folded.push_back(c == noCharacter ? noCharacter : fold(c));
            at += length;
        }
        const char32_t first = folded.front();
        if (first == noCharacter) {
            lead[p[0]] = true;
            return;
        }
        lead[leadByte(first)] = true;
        const auto& pairs = foldedPairs();
        for (auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(first, char32_t(0)));
             it != pairs.end() && it->first == first; ++it)
            lead[leadByte(it->second)] = true;
    }

    // Bytes of a match at p, or 0 when none fits in the bytes available.
    long matchAt(const unsigned char* p, long available) const
    {
        if (matchCase)
            return (available >= bytes.size() && std::memcmp(p, bytes.constData(), size_t(bytes.size())) == 0)
                       ? bytes.size() : 0;
        long at = 0;
        for (const char32_t want : folded) {
            if (at >= available)
                return 0;
            int length = 1;
            const char32_t c = decode(p + at, available - at, length);
            if (want == noCharacter) {
                // A stray byte of the search text matches only the same byte.
                if (c != noCharacter)
                    return 0;
            } else if (c == noCharacter || fold(c) != want) {
                return 0;
            }
            at += length;
        }
        return at;
    }
};

struct Match {
    long start = -1;
    long length = 0;
    bool found() const { return start >= 0; }
};

// The first match from `from` that ends by `to`. When a replacement ended at
// `editedEnd`, originalBefore is the byte that stood there before it, so a
// boundary is judged by the text as it was.
Match scanFor(const TextEditor& editor, const Pattern& pattern, long from, long to, long editedEnd = -1,
              char originalBefore = 0)
{
    const long n = to - from;
    if (n <= 0 || pattern.bytes.isEmpty())
        return {};
    const auto* base = reinterpret_cast<const unsigned char*>(
        editor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, (unsigned long)from, n));
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    auto byteAt = [&](long pos) -> char {
        if (pos >= from && pos < to)
            return char(base[pos - from]);
        return char(editor.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, (unsigned long)pos));
    };
    auto bounded = [&](long start, long size) {
        if (!pattern.wholeWord)
            return true;
        if (start > 0) {
            const char before = start == editedEnd ? originalBefore : byteAt(start - 1);
            if (!isDelimiterByte(before))
                return false;
        }
        const long end = start + size;
        return end >= length || isDelimiterByte(byteAt(end));
    };
    if (pattern.matchCase) {
        const auto size = size_t(pattern.bytes.size());
        long at = 0;
        while (at < n) {
            const void* hit = memmem(base + at, size_t(n - at), pattern.bytes.constData(), size);
            if (!hit)
                return {};
            const long offset = static_cast<const unsigned char*>(hit) - base;
            if (bounded(from + offset, long(size)))
                return {from + offset, long(size)};
            at = offset + 1;
        }
        return {};
    }
    const auto& lead = pattern.lead;
    for (long at = 0; at < n; ++at) {
        if (!lead[base[at]])
            continue;
        const long size = pattern.matchAt(base + at, n - at);
        if (size > 0 && bounded(from + at, size))
            return {from + at, size};
    }
    return {};
}

}  // namespace

bool TextEditor::isWordDelimiter(char c) { return isDelimiterByte(c); }

TextEditor::FindResult TextEditor::findForward(const QString& text, const SearchOptions& options)
{
    if (text.isEmpty())
        return FindResult::Found;
    const Pattern pattern(withLineBreaks(text), options);
    const Match match = scanFor(*this, pattern, sci(SCI_GETCURRENTPOS), sci(SCI_GETLENGTH));
    if (!match.found())
        return FindResult::NotFound;
    sci(SCI_SETSEL, (unsigned long)match.start, match.start + match.length);
    sci(SCI_SCROLLCARET);
    return FindResult::Found;
}

TextEditor::ReplaceResult TextEditor::replaceText(const QString& text, const QString& with,
                                                  const SearchOptions& options, ReplaceStep step,
                                                  const Progress& progress)
{
    ReplaceResult result;
    if (text.isEmpty()) {
        result.value = 0;
        return result;
    }
    const Pattern pattern(withLineBreaks(text), options);
    const QByteArray replacement = withLineBreaks(with);
    const qint64 limit = byteLimit_ > 0 ? byteLimit_ : maxFileBytes();
    const bool canEdit = !isReadOnly();
    const long selStart = sci(SCI_GETSELECTIONSTART), selEnd = sci(SCI_GETSELECTIONEND);
    // Whether the highlight is an occurrence of the text under the options.
    const bool onMatch = selEnd > selStart && [&] {
        const Match m = scanFor(*this, pattern, selStart, selEnd);
        return m.start == selStart && m.length == selEnd - selStart;
    }();
    auto highlight = [this](const Match& m) {
        sci(SCI_SETSEL, (unsigned long)m.start, m.start + m.length);
        sci(SCI_SCROLLCARET);
    };
    auto replaceAt = [this, &replacement](long start, long length) {
        sci(SCI_SETTARGETRANGE, (unsigned long)start, start + length);
        SendScintilla(SCI_REPLACETARGET, (unsigned long)replacement.size(), replacement.constData());
    };

    switch (step) {
    case ReplaceStep::FindNext: {
        const Match m = scanFor(*this, pattern, sci(SCI_GETCURRENTPOS), sci(SCI_GETLENGTH));
        if (m.found()) {
            highlight(m);
            result.value = 0;
        }
        return result;
    }
    case ReplaceStep::ReplaceCurrent: {
        long from = sci(SCI_GETCURRENTPOS);
        long editedEnd = -1;
        char before = 0;
        qint64 replaced = 0;
        if (onMatch && canEdit) {
            if (sci(SCI_GETLENGTH) - (selEnd - selStart) + replacement.size() > limit) {
                result.tooLarge = true;
                return result;
            }
            before = char(sci(SCI_GETCHARAT, (unsigned long)(selEnd - 1)));
            {
                UndoGroup group(*this);
                replaceAt(selStart, selEnd - selStart);
            }
            from = editedEnd = selStart + replacement.size();
            sci(SCI_GOTOPOS, (unsigned long)from);
            replaced = 1;
        }
        const Match m = scanFor(*this, pattern, from, sci(SCI_GETLENGTH), editedEnd, before);
        if (m.found()) {
            highlight(m);
            result.value = replaced;
        }
        return result;
    }
    case ReplaceStep::ReplaceAll:
        break;
    }

    if (!canEdit)
        return result;
    const long start = onMatch ? selStart : sci(SCI_GETCURRENTPOS);
    // Progress runs over both passes: the count is the first half of the work.
    const qint64 total = 2 * qint64(sci(SCI_GETLENGTH) - start);
    // Counted first, so that a text that would grow too large is refused whole.
    qint64 count = 0;
    qint64 growth = 0;
    {
        const long length = sci(SCI_GETLENGTH);
        long at = start;
        long editedEnd = -1;
        char before = 0;
        while (at < length) {
            if (progress && count % 256 == 0)
                progress(at - start, total);
            const Match m = scanFor(*this, pattern, at, length, editedEnd, before);
            if (!m.found())
                break;
            ++count;
            growth += replacement.size() - m.length;
            // The next occurrence is judged as if this one had been replaced.
            at = m.start + m.length;
            editedEnd = at;
            before = char(sci(SCI_GETCHARAT, (unsigned long)(at - 1)));
        }
        if (count == 0)
            return result;
        if (length + growth > limit) {
            result.tooLarge = true;
            return result;
        }
    }
    UndoGroup group(*this);
    PaintingSuspended quiet(*this);
    long at = start;
    long editedEnd = -1;
    char before = 0;
    qint64 replaced = 0;
    for (; replaced < count; ++replaced) {
        if (progress && replaced % 256 == 0)
            progress(total / 2 + qMin<qint64>(at - start, total / 2), total);
        const Match m = scanFor(*this, pattern, at, sci(SCI_GETLENGTH), editedEnd, before);
        if (!m.found())
            break;
        before = char(sci(SCI_GETCHARAT, (unsigned long)(m.start + m.length - 1)));
        replaceAt(m.start, m.length);
        at = editedEnd = m.start + replacement.size();
        // The caret goes along: a change far from the caret costs the control
        // time that grows with the text (0.3 s here became over a minute).
        sci(SCI_SETEMPTYSELECTION, (unsigned long)at);
    }
    sci(SCI_GOTOPOS, (unsigned long)at);
    if (progress)
        progress(total, total);
    result.value = replaced;
    return result;
}

int TextEditor::caretLine() const
{
    const long caret = sci(SCI_GETCURRENTPOS);
    const long doc = sci(SCI_LINEFROMPOSITION, (unsigned long)caret);
    if (!wordWrap_)
        return int(doc) + 1;
    const int first = int(displayFromDoc(doc)) + 1;
    for (int sub = int(sci(SCI_WRAPCOUNT, (unsigned long)doc)) - 1; sub > 0; --sub) {
        long start, end;
        lineRange(first + sub, start, end);
        if (caret >= start)
            return first + sub;
    }
    return first;
}

void TextEditor::gotoLine(int line)
{
    long start, end;
    lineRange(line, start, end);
    sci(SCI_GOTOPOS, (unsigned long)start);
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

}  // namespace

int TextEditor::findLineStartingWith(int from, const QString& upperPhrase) const
{
    const QByteArray phrase = upperPhrase.toUtf8();
    const int last = lineCount();
    if (phrase.isEmpty() || from < 1 || from > last)
        return 0;
    const int size = tabSize();
    if (wordWrap_) {
        for (int line = from; line <= last; ++line) {
            long start, end;
            lineRange(line, start, end);
            const auto* s = reinterpret_cast<const unsigned char*>(rangePointer(start, end - start));
            if (lineStartsWith(s, end - start, sci(SCI_GETCOLUMN, (unsigned long)start), size, phrase))
                return line;
        }
        return 0;
    }
    // Unwrapped, a screen line is a line of the file: one pass over the bytes.
    const long begin = sci(SCI_POSITIONFROMLINE, (unsigned long)(from - 1));
    const long length = sci(SCI_GETLENGTH);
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
