// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A search text prepared once for a whole command: plain text, with or without
// case and as a whole word, or a regular expression. Find, Replace, the match
// count and the marks in view all go through it. Not part of the editor's
// interface.
#include "editor/texteditor.h"

#include <QByteArray>
#include <functional>
#include <memory>

namespace editordetail {

struct Found {
    long start = -1;
    long end = -1;
    bool found() const { return start >= 0; }
    bool empty() const { return start == end; }
};

enum class Scan { Found, None, TooComplex };

class Matcher {
public:
    virtual ~Matcher() = default;
    // The first match within [from, to); with notEmptyAtFrom an empty match
    // at `from` does not count. A long scan calls tick(position) now and then.
    virtual Scan next(long from, long to, bool notEmptyAtFrom, Found& found,
                      const std::function<void(long)>& tick = {}) = 0;
    // Whether a search from `start` finds exactly [start, end).
    virtual bool isMatchAt(long start, long end) = 0;
    // The replacement of the match last found or checked, while the text is as it was then.
    virtual void appendReplacement(QByteArray& out) const = 0;
    virtual qsizetype replacementSize() const = 0;
    // How many bytes before a match can decide whether it is one.
    virtual long reach() const = 0;
    // Whether a match can be empty (plain text never is).
    virtual bool canBeEmpty() const = 0;
};

// nullptr for an empty text, and for a regular expression that does not
// compile (problem says why, in characters of text, from 1).
std::unique_ptr<Matcher> makeMatcher(const TextEditor& editor, const QString& text, const QString& with,
                                     const TextEditor::SearchOptions& options,
                                     TextEditor::PatternProblem* problem = nullptr);

// Each match from `from` on, as Replace All finds them (after an empty one
// the next may not be empty at the same place), while each(m) says to go on.
Scan eachMatch(Matcher& matcher, long from, long to, bool notEmptyAtFrom,
               const std::function<bool(const Found&)>& each, const std::function<void(long)>& tick = {});

bool isDelimiterByte(char c);

}  // namespace editordetail
