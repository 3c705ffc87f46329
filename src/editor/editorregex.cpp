// SPDX-License-Identifier: GPL-3.0-or-later
// Regular expressions through PCRE2, and the two text rules they need: line
// breaks in a pattern and the groups in a replacement.
#include "editor/editorregex_p.h"

// The library picks its 8-bit functions and types from this value, so it has to be defined before
// pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>

namespace editordetail {

// Everything one compiled pattern needs to run. The match data is overwritten by each match, so
// start() and end() speak of the latest one only, and one Regex can serve one match at a time.
struct Regex::Code {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    // The limit last given to the context. PCRE2_UNSET is also what a new context starts with, so
    // the two agree before the first match.
    size_t offsetLimit = PCRE2_UNSET;

    // The library's free functions accept null, so a Code that was only half built when compile()
    // gave up is released here too.
    ~Code()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

namespace {

// Frees the context on each way out of compile(); the compiled pattern does not need it
// afterwards.
struct CompileContext {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    ~CompileContext() { pcre2_compile_context_free(context); }
};

// A negative length, for an unknown code or a buffer too small, gives an empty text.
QString errorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    return n > 0 ? QString::fromUtf8(reinterpret_cast<const char*>(buffer), n) : QString();
}

}  // namespace

// Builds the pieces in a Code first and hands them to a Regex only when all that matching depends
// on is there, so a caller never gets one that is partly set up.
std::unique_ptr<Regex> Regex::compile(const QByteArray& pattern, bool matchCase, bool crlf, Problem* problem)
{
    CompileContext compiling;
    pcre2_set_newline(compiling.context, crlf ? PCRE2_NEWLINE_CRLF : PCRE2_NEWLINE_LF);
    // PCRE2_USE_OFFSET_LIMIT has to be given here: without it the library refuses a match whose
    // context has an offset limit, as match() sets one.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT;
    if (!matchCase)
        options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    auto code = std::make_unique<Code>();
    code->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), PCRE2_SIZE(pattern.size()),
                               options, &error, &offset, compiling.context);
    if (!code->code) {
        if (problem)
            *problem = {qsizetype(offset), errorText(error)};
        return nullptr;
    }
    // Machine code where the library has it; the interpreter otherwise.
    (void)pcre2_jit_compile(code->code, PCRE2_JIT_COMPLETE);
    // Sized from the pattern, so there is room for each of its groups and a match never returns 0
    // for a vector that is too small.
    code->data = pcre2_match_data_create_from_pattern(code->code, nullptr);
    code->context = pcre2_match_context_create(nullptr);
    // The stack for machine code starts at 32 KiB and may grow to 8 MiB. Failing to get it is no
    // error: the library then uses its small default, and deep patterns end as TooComplex sooner.
    code->stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    if (!code->data || !code->context) {
        if (problem)
            *problem = {0, errorText(PCRE2_ERROR_NOMEMORY)};
        return nullptr;
    }
    if (code->stack)
        pcre2_jit_stack_assign(code->context, nullptr, code->stack);
    // Without this limit a pattern such as (a+)+b could backtrack for an unbearable time on a long
    // row of a; with it the match ends with an error that match() turns into TooComplex.
    pcre2_set_match_limit(code->context, matchLimit);
    pcre2_set_heap_limit(code->context, 64 * 1024);   // KiB, for the interpreter
    // The constructor is private, which keeps std::make_unique from calling it.
    std::unique_ptr<Regex> regex(new Regex);
    uint32_t count = 0, behind = 0;
    pcre2_pattern_info(code->code, PCRE2_INFO_CAPTURECOUNT, &count);
    pcre2_pattern_info(code->code, PCRE2_INFO_MAXLOOKBEHIND, &behind);
    // Group 0 is not in this count: (a)(b) gives 2, and start() and end() then take 0 to 2.
    regex->groups_ = int(count);
    regex->lookBehind_ = behind;
    regex->code_ = std::move(code);
    return regex;
}

// Defined here because the unique_ptr needs the whole of Code to delete it, and the header only
// declares that type.
Regex::~Regex() = default;

// Runs the pattern over the caller's bytes without copying them. The offsets stay in code_->data
// for start() and end() until the next call.
Regex::Result Regex::match(const char* subject, size_t size, size_t from, size_t lastStart, bool notEmptyAtFrom,
                           bool anchored)
{
    Code& c = *code_;
    // The library would report a start past the end as an error, which would come out below as
    // TooComplex.
    if (from > size)
        return Result::NoMatch;
    // The limit bounds where a match may start, not where it ends: with lastStart 10 a match over
    // 10 to 25 still counts.
    if (c.offsetLimit != lastStart) {
        pcre2_set_offset_limit(c.context, lastStart);
        c.offsetLimit = lastStart;
    }
    uint32_t options = 0;
    if (notEmptyAtFrom)
        options |= PCRE2_NOTEMPTY_ATSTART;
    if (anchored)
        options |= PCRE2_ANCHORED;
    const int rc = pcre2_match(c.code, reinterpret_cast<PCRE2_SPTR>(subject), size, from, options, c.data, c.context);
    if (rc >= 0)
        return Result::Match;
    if (rc == PCRE2_ERROR_NOMATCH)
        return Result::NoMatch;
    // The match, depth, heap or stack limit, or no memory: the pattern asks too much.
    return Result::TooComplex;
}

// Valid only after match() gave Match, and for groups up to groupCount(). The vector holds pairs:
// group 2 starts at v[4] and ends at v[5].
size_t Regex::start(int group) const
{
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(code_->data);
    return v[2 * group] == PCRE2_UNSET ? v[0] : v[2 * group];
}

size_t Regex::end(int group) const
{
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(code_->data);
    return v[2 * group] == PCRE2_UNSET ? v[0] : v[2 * group + 1];
}

// --- Line breaks in a pattern -----------------------------------------------

QByteArray regexLineBreaks(const QByteArray& pattern, bool crlf)
{
    // The pair is grouped so that a quantifier after it takes both bytes: \r\n+ becomes (?:\r\n)+,
    // not a CR with several LF.
    const QByteArray escaped = crlf ? QByteArrayLiteral("(?:\\r\\n)") : QByteArrayLiteral("\\n");
    const QByteArray literal = crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray out;
    out.reserve(pattern.size() + 16);
    const qsizetype n = pattern.size();
    bool inClass = false, quoted = false;
    // The length of a line break starting at i, typed or escaped; 0 when none does.
    const auto breakAt = [&](qsizetype i, bool escapes) -> qsizetype {
        // The pair is tried before the single bytes, or a typed CR LF would turn into two line
        // breaks.
        if (pattern.mid(i, 2) == "\r\n")
            return 2;
        if (pattern[i] == '\n' || pattern[i] == '\r')
            return 1;
        if (!escapes)
            return 0;
        // A lone \r escape is not a line break here and is copied as it stands; only \r\n together
        // or \n counts.
        if (pattern.mid(i, 4) == "\\r\\n")
            return 4;
        return pattern.mid(i, 2) == "\\n" ? 2 : 0;
    };
    for (qsizetype i = 0; i < n;) {
        const char c = pattern[i];
        if (quoted) {
            // Between \Q and \E a backslash is plain text, so a typed break has to go in as raw
            // bytes: an escape would be matched letter by letter.
            if (pattern.mid(i, 2) == "\\E") {
                quoted = false;
                out += "\\E";
                i += 2;
            } else if (const qsizetype b = breakAt(i, false)) {
                out += literal;
                i += b;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        if (inClass) {
            // Taking the escape as a pair keeps \] from ending the class, and leaves \n in a class
            // as it is.
            if (c == '\\' && i + 1 < n) {
                out += pattern.mid(i, 2);
                i += 2;
                continue;
            }
            if (c == '[' && i + 1 < n && (pattern[i + 1] == ':' || pattern[i + 1] == '.' || pattern[i + 1] == '=')) {
                // A POSIX class such as [:alpha:] holds a ] of its own.
                const qsizetype close = pattern.indexOf(QByteArray{pattern[i + 1], ']'}, i + 2);
                // In [[:alpha:]] the copy runs past the inner :] so that only the last ] closes
                // the class. With no closing pair the [ is an ordinary character.
                if (close > 0) {
                    out += pattern.mid(i, close + 2 - i);
                    i = close + 2;
                    continue;
                }
            }
            if (c == ']')
                inClass = false;
            out += c;
            ++i;
            continue;
        }
        if (const qsizetype b = breakAt(i, true)) {
            out += escaped;
            i += b;
            continue;
        }
        // Both characters go together, so the second backslash of \\n cannot join the n and pass
        // for a line break.
        if (c == '\\' && i + 1 < n) {
            if (pattern[i + 1] == 'Q')
                quoted = true;
            out += pattern.mid(i, 2);
            i += 2;
            continue;
        }
        if (c == '[') {
            inClass = true;
            out += c;
            ++i;
            // A ] right at the start (also after ^) is one of the class's characters.
            if (i < n && pattern[i] == '^')
                out += pattern[i++];
            // In []a] and [^]a] the first ] is a member; taken as the end, it would leave the rest
            // of the class to be read as pattern.
            if (i < n && pattern[i] == ']')
                out += pattern[i++];
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// --- Replacements -------------------------------------------------------------

Replacement::Replacement(const QByteArray& text, const QByteArray& lineBreak)
{
    QByteArray literal;
    // Closes the literal text gathered so far before adding the group, which keeps the pieces in
    // reading order: a$1b gives "a", group 1, "b".
    const auto group = [&](int n) {
        if (!literal.isEmpty())
            pieces_.push_back({-1, std::exchange(literal, {})});
        pieces_.push_back({n, {}});
        highest_ = std::max(highest_, n);
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            literal += lineBreak;
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        } else if (c == '\\' && i + 1 < n) {
            const char next = text[i + 1];
            i += 2;
            // One digit only: \12 is group 1 followed by the text 2. Higher groups need the form
            // ${12}.
            if (isDigit(next)) {
                group(next - '0');
            } else if (next == 'n') {
                literal += lineBreak;
            } else if (next == 'r' && text.mid(i, 2) == "\\n") {
                // i already stands behind the \r, so the \n escape that follows is skipped here
                // and the two give one line break, not two.
                literal += lineBreak;
                i += 2;
            } else if (next == 'r') {
                literal += '\r';
            } else if (next == 't') {
                literal += '\t';
            } else {
                literal += next;
            }
        } else if (c == '$' && i + 1 < n) {
            const char next = text[i + 1];
            if (isDigit(next)) {
                group(next - '0');
                i += 2;
            } else if (next == '&') {
                group(0);
                i += 2;
            } else if (next == '$') {
                literal += '$';
                i += 2;
            } else if (next == '{') {
                qsizetype j = i + 2;
                int number = 0;
                // Stopping at 100000 keeps the number from overflowing. In ${1234567} six digits
                // are read, the next character is not }, and the whole is taken as text.
                while (j < n && isDigit(text[j]) && number < 100000)
                    number = number * 10 + (text[j++] - '0');
                if (j > i + 2 && j < n && text[j] == '}') {
                    group(number);
                    i = j + 1;
                } else {
                    // Only the $ is taken; the { and what follows are read again as ordinary text.
                    literal += '$';
                    ++i;
                }
            } else {
                literal += '$';
                ++i;
            }
        } else {
            literal += c;
            ++i;
        }
    }
    if (!literal.isEmpty())
        pieces_.push_back({-1, literal});
}

// A group the caller has no entry for adds nothing, so $7 with three groups simply vanishes.
void Replacement::appendTo(QByteArray& out, const std::vector<QByteArrayView>& groups) const
{
    for (const Piece& p : pieces_) {
        if (p.group < 0)
            out += p.text;
        else if (size_t(p.group) < groups.size())
            out += groups[size_t(p.group)];
    }
}

// Has to follow the same rules as appendTo, so that the size is exactly what that would add.
qsizetype Replacement::sizeFor(const std::vector<QByteArrayView>& groups) const
{
    qsizetype size = 0;
    for (const Piece& p : pieces_) {
        if (p.group < 0)
            size += p.text.size();
        else if (size_t(p.group) < groups.size())
            size += groups[size_t(p.group)].size();
    }
    return size;
}

}  // namespace editordetail
