// SPDX-License-Identifier: GPL-3.0-or-later
// Matching a search text against the editor's bytes in place, through the
// control's own buffer: memmem when case matters, a scan over the bytes that
// can start a match when it does not, PCRE2 for a regular expression. Bytes
// that are not valid UTF-8 match nothing but themselves.
#include "editor/editormatch_p.h"
#include "editor/editorcontrol.h"

#include "editor/editorregex_p.h"
#include "editor/texteditor_p.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace editordetail {

bool isDelimiterByte(char c)
{
    static const char delimiters[] = "\t\r\n `@',./?;:\"<>[]{}-=\\+|()%&^$#!~*";
    return c != 0 && std::strchr(delimiters, c) != nullptr;
}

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

// A search text prepared once for a whole search.
struct Pattern {
    QByteArray bytes;
    bool matchCase = true;
    bool wholeWord = false;
    std::vector<char32_t> folded;
    std::array<bool, 256> lead{};
    std::vector<unsigned char> leadBytes;   // the bytes of lead, in order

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
        } else {
            lead[leadByte(first)] = true;
            const auto& pairs = foldedPairs();
            for (auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(first, char32_t(0)));
                 it != pairs.end() && it->first == first; ++it)
                lead[leadByte(it->second)] = true;
        }
        for (int b = 0; b < 256; ++b) {
            if (lead[size_t(b)])
                leadBytes.push_back((unsigned char)b);
        }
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

// Whole word: the neighbours of [start, end) are delimiters, or the text ends there.
template <typename ByteAt>
bool wordBounded(long start, long end, long length, ByteAt byteAt)
{
    if (start > 0 && !isDelimiterByte(byteAt(start - 1)))
        return false;
    return end >= length || isDelimiterByte(byteAt(end));
}

char charAt(const TextEditor& editor, long pos)
{
    return char(controlOf(editor).sci(QsciScintillaBase::SCI_GETCHARAT, (unsigned long)pos));
}

const char* rangeOf(const TextEditor& editor, long from, long length)
{
    return reinterpret_cast<const char*>(
        controlOf(editor).sci(QsciScintillaBase::SCI_GETRANGEPOINTER, (unsigned long)from, length));
}

long textLength(const TextEditor& editor) { return controlOf(editor).sci(QsciScintillaBase::SCI_GETLENGTH); }

// The first match of a plain text that lies within [from, to).
Found scanFor(const TextEditor& editor, const Pattern& pattern, long from, long to)
{
    const long n = to - from;
    if (n <= 0 || pattern.bytes.isEmpty())
        return {};
    const auto* base = reinterpret_cast<const unsigned char*>(rangeOf(editor, from, n));
    const long length = textLength(editor);
    auto byteAt = [&](long pos) -> char {
        if (pos >= from && pos < to)
            return char(base[pos - from]);
        return charAt(editor, pos);
    };
    auto bounded = [&](long start, long size) {
        return !pattern.wholeWord || wordBounded(start, start + size, length, byteAt);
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
                return {from + offset, from + offset + long(size)};
            at = offset + 1;
        }
        return {};
    }
    const auto tryAt = [&](long at) -> Found {
        const long size = pattern.matchAt(base + at, n - at);
        if (size > 0 && bounded(from + at, size))
            return {from + at, from + at + size};
        return {};
    };
    // A text starts with one of a few bytes (a letter's two cases, and the lead
    // byte of a sign that folds like it). While they are rare, each is looked
    // for with memchr, which reads many bytes a step, within a window that grows
    // while none is met, so that a search costs what it passes over; where they
    // come often, memchr's start-up per byte met costs more than reading the
    // bytes one by one.
    constexpr size_t fewLeads = 4;
    const auto& leads = pattern.leadBytes;
    long at = 0;
    if (leads.size() <= fewLeads) {
        long window = 256, met = 0;
        while (at < n) {
            const long end = std::min(n, at + window);
            long nearest = end;
            for (const unsigned char b : leads) {
                if (const void* hit = std::memchr(base + at, b, size_t(nearest - at)))
                    nearest = long(static_cast<const unsigned char*>(hit) - base);
            }
            if (nearest == end) {
                at = end;
                window = std::min(window * 2, 1L << 16);
                continue;
            }
            if (const Found m = tryAt(nearest); m.found())
                return m;
            at = nearest + 1;
            if (++met * 32 > at && at > 4096)
                break;
        }
    }
    const auto& lead = pattern.lead;
    for (; at < n; ++at) {
        if (!lead[base[at]])
            continue;
        if (const Found m = tryAt(at); m.found())
            return m;
    }
    return {};
}

class PlainMatcher : public Matcher {
public:
    PlainMatcher(const TextEditor& editor, QByteArray text, QByteArray with,
                 const TextEditor::SearchOptions& options)
        : editor_(editor), pattern_(std::move(text), options), with_(std::move(with))
    {
    }
    Scan next(long from, long to, bool, Found& found, const std::function<void(long)>&) override
    {
        found = scanFor(editor_, pattern_, from, to);
        return found.found() ? Scan::Found : Scan::None;
    }
    bool isMatchAt(long start, long end) override
    {
        const Found m = scanFor(editor_, pattern_, start, end);
        return m.start == start && m.end == end;
    }
    void appendReplacement(QByteArray& out) const override { out += with_; }
    qsizetype replacementSize() const override { return with_.size(); }
    long reach() const override { return 1; }
    bool canBeEmpty() const override { return false; }

private:
    const TextEditor& editor_;
    Pattern pattern_;
    QByteArray with_;
};

class RegexMatcher : public Matcher {
public:
    RegexMatcher(const TextEditor& editor, std::unique_ptr<Regex> regex, Replacement with, bool wholeWord)
        : editor_(editor), regex_(std::move(regex)), with_(std::move(with)), wholeWord_(wholeWord),
          // Every character looked back at may take four bytes; a line start
          // is told by the CR LF before it.
          reach_(long(4 * (regex_->lookBehind() + 1) + 2))
    {
    }

    Scan next(long from, long to, bool notEmptyAtFrom, Found& found, const std::function<void(long)>& tick) override
    {
        // Starts are tried a slice at a time, so that a long scan can let the
        // window answer between slices.
        constexpr long slice = 1 << 20;
        long at = from;
        bool notEmpty = notEmptyAtFrom;
        while (at <= to) {
            const long base = std::max(0L, at - reach_);
            const char* subject = rangeOf(editor_, base, to - base);
            const long lastStart = std::min(to, at + slice);
            const Regex::Result r = regex_->match(subject, size_t(to - base), size_t(at - base),
                                                  size_t(lastStart - base), notEmpty);
            if (r == Regex::Result::TooComplex)
                return Scan::TooComplex;
            if (r == Regex::Result::Match) {
                const Found m{base + long(regex_->start()), base + long(regex_->end())};
                if (!wholeWord_ || bounded(m)) {
                    subject_ = subject;
                    base_ = base;
                    found = m;
                    return Scan::Found;
                }
                // Not a whole word: on from the character after its start.
                at = m.start + 1;
                while (at < to && (static_cast<unsigned char>(subject[at - base]) & 0xC0) == 0x80)
                    ++at;
            } else {
                at = lastStart + 1;
                if (tick && at <= to)
                    tick(at);
            }
            notEmpty = false;
        }
        return Scan::None;
    }

    bool isMatchAt(long start, long end) override
    {
        const long length = textLength(editor_);
        const long base = std::max(0L, start - reach_);
        const char* subject = rangeOf(editor_, base, length - base);
        const size_t offset = size_t(start - base);
        if (regex_->match(subject, size_t(length - base), offset, offset, false, true) != Regex::Result::Match)
            return false;
        const Found m{base + long(regex_->start()), base + long(regex_->end())};
        if (m.start != start || m.end != end || (wholeWord_ && !bounded(m)))
            return false;
        subject_ = subject;
        base_ = base;
        return true;
    }

    void appendReplacement(QByteArray& out) const override { with_.appendTo(out, groups()); }
    qsizetype replacementSize() const override { return with_.sizeFor(groups()); }
    long reach() const override { return reach_; }
    bool canBeEmpty() const override { return true; }

private:
    bool bounded(const Found& m) const
    {
        return wordBounded(m.start, m.end, textLength(editor_), [this](long pos) { return charAt(editor_, pos); });
    }
    std::vector<QByteArrayView> groups() const
    {
        std::vector<QByteArrayView> out(size_t(std::max(regex_->groupCount(), with_.highestGroup()) + 1));
        for (int g = 0; g <= regex_->groupCount(); ++g)
            out[size_t(g)] = QByteArrayView(subject_ + regex_->start(g), qsizetype(regex_->end(g) - regex_->start(g)));
        return out;
    }

    const TextEditor& editor_;
    std::unique_ptr<Regex> regex_;
    Replacement with_;
    bool wholeWord_;
    long reach_;
    const char* subject_ = nullptr;   // of the last match, valid until the text changes
    long base_ = 0;
};

}  // namespace

Scan eachMatch(Matcher& matcher, long from, long to, bool notEmptyAtFrom,
               const std::function<bool(const Found&)>& each, const std::function<void(long)>& tick)
{
    bool notEmpty = notEmptyAtFrom;
    for (long at = from;;) {
        Found m;
        const Scan scan = matcher.next(at, to, notEmpty, m, tick);
        if (scan != Scan::Found)
            return scan;
        if (!each(m))
            return Scan::Found;
        at = m.end;
        notEmpty = m.empty();
    }
}

std::unique_ptr<Matcher> makeMatcher(const TextEditor& editor, const QString& text, const QString& with,
                                     const TextEditor::SearchOptions& options, TextEditor::PatternProblem* problem)
{
    if (text.isEmpty())
        return nullptr;
    const LineBreaks breaks = editor.lineBreaks();
    if (!options.regex)
        return std::make_unique<PlainMatcher>(editor, withLineBreaks(text, breaks), withLineBreaks(with, breaks),
                                              options);
    if (const auto wrong = TextEditor::patternProblem(text)) {
        if (problem)
            *problem = *wrong;
        return nullptr;
    }
    const bool crlf = breaks == LineBreaks::CRLF;
    std::unique_ptr<Regex> regex = Regex::compile(regexLineBreaks(text.toUtf8(), crlf), options.matchCase, crlf, nullptr);
    if (!regex) {
        if (problem)
            *problem = {1, false, TextEditor::tr("it cannot be compiled")};
        return nullptr;
    }
    Replacement replacement(with.toUtf8(), crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n"));
    return std::make_unique<RegexMatcher>(editor, std::move(regex), std::move(replacement), options.wholeWord);
}

}  // namespace editordetail

std::optional<TextEditor::PatternProblem> TextEditor::patternProblem(const QString& pattern)
{
    using editordetail::Regex;
    const QByteArray bytes = pattern.toUtf8();
    Regex::Problem problem;
    if (Regex::compile(bytes, true, false, &problem))
        return std::nullopt;
    const QString before = QString::fromUtf8(bytes.left(problem.offset));
    return PatternProblem{int(before.size()) + 1, problem.offset >= bytes.size(), problem.reason};
}
