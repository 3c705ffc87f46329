// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Regular expressions over the editor's bytes: PCRE2 in UTF mode that takes
// bytes which are not UTF-8 as characters matching nothing but themselves,
// compiled to machine code where the library can. Not part of the editor's
// interface.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace editordetail {

class Regex {
public:
    // Where a pattern goes wrong: the byte of the pattern and the library's words.
    struct Problem {
        qsizetype offset = 0;
        QString reason;
    };
    enum class Result { Match, NoMatch, TooComplex };

    // nullptr with the problem filled in when the pattern cannot be compiled.
    // ^, $ and . know the file's line break: CR LF in a file of CR LF breaks
    // (where a lone CR or LF is a character like any other), else LF.
    static std::unique_ptr<Regex> compile(const QByteArray& pattern, bool matchCase, bool crlf, Problem* problem);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The first match in subject[0, size) that starts from `from` up to
    // `lastStart`; with notEmptyAtFrom an empty match at `from` does not
    // count, with anchored only one starting at `from` does. A pattern that
    // backtracks past the match limit gives TooComplex.
    Result match(const char* subject, size_t size, size_t from, size_t lastStart, bool notEmptyAtFrom,
                 bool anchored = false);
    // Offsets in the subject of the last match and its groups; a group that
    // took no part is empty at the match's start.
    size_t start(int group = 0) const;
    size_t end(int group = 0) const;
    int groupCount() const { return groups_; }
    // Characters before a match that the pattern may look at.
    size_t lookBehind() const { return lookBehind_; }

    // The limit on backtracking for one start of a match.
    static constexpr unsigned matchLimit = 10'000'000;

private:
    Regex() = default;
    struct Code;
    std::unique_ptr<Code> code_;
    int groups_ = 0;
    size_t lookBehind_ = 0;
};

// A line break in a pattern stands for the file's own: a typed CR LF, LF or
// CR and the escapes \r\n and \n (outside character classes and \Q..\E)
// become \n, or (?:\r\n) in a file of CR LF breaks.
QByteArray regexLineBreaks(const QByteArray& pattern, bool crlf);

// A replacement text for regular expressions, read once: \0 to \9 and $0 to
// $9 (or ${n}) stand for the groups of the match, \n for the file's line
// break (as do typed line breaks), \t for a tab; \ or $ before any other
// character stands for that character, $ before a non-digit for itself.
class Replacement {
public:
    Replacement(const QByteArray& text, const QByteArray& lineBreak);
    // The text for a match whose groups are these (group 0 the whole match).
    void appendTo(QByteArray& out, const std::vector<QByteArrayView>& groups) const;
    qsizetype sizeFor(const std::vector<QByteArrayView>& groups) const;
    int highestGroup() const { return highest_; }

private:
    struct Piece {
        int group = -1;   // -1: the literal text
        QByteArray text;
    };
    std::vector<Piece> pieces_;
    int highest_ = 0;
};

}  // namespace editordetail
