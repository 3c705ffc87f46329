// SPDX-License-Identifier: GPL-3.0-or-later
// Find, replace, the match count and list. The text is searched in place
// (editormatch.cpp); bytes that are not valid UTF-8 are never touched outside
// a match.
#include "editor/editorsearch.h"
#include "editor/editorcontrol.h"
#include "editor/editormatch_p.h"
#include "editor/texteditor_p.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

using namespace editordetail;

namespace {

// A position in [from, to) as a Progress call.
std::function<void(long)> ticker(const TextEditor::Progress& progress, long from, qint64 doneBefore, qint64 total)
{
    // Without a progress to call, an empty function is returned, not one that would call it.
    if (!progress)
        return {};
    // The captures are copies, so the function may outlive the arguments. With from 100,
    // doneBefore 0 and total 400, position 150 reports 50 of 400.
    return [=](long position) { progress(doneBefore + (position - from), total); };
}

// The matcher of a count or a list: nullptr for an empty text, which has no
// matches; a regular expression that does not compile has no answer.
Expected<std::unique_ptr<Matcher>, TextEditor::SearchProblem> matcherFor(const TextEditor& editor,
                                                                        const QString& text,
                                                                        const TextEditor::SearchOptions& options)
{
    // makeMatcher gives nullptr both for an empty text and for a bad pattern; the text tells the
    // two apart. The replacement is left empty since nothing is replaced here.
    std::unique_ptr<Matcher> matcher = makeMatcher(editor, text, {}, options);
    if (!matcher && !text.isEmpty())
        return Unexpected(TextEditor::SearchProblem::BadPattern);
    return matcher;
}

// A bad pattern has no case here: it is reported before any scan starts.
TextEditor::FindResult resultOf(Scan scan)
{
    return scan == Scan::TooComplex ? TextEditor::FindResult::TooComplex
         : scan == Scan::Found      ? TextEditor::FindResult::Found
                                    : TextEditor::FindResult::NotFound;
}

}  // namespace

bool TextEditor::isWordDelimiter(char c) { return isDelimiterByte(c); }

namespace editordetail {

// The caret goes to the end of the match, where the next forward search starts. An empty match
// leaves the caret in its own place, so it is remembered in emptyMatchAt_; otherwise the next
// search would find it again and never move on.
void EditorSearch::highlightFound(long start, long end)
{
    control_.sci(Sci::SCI_SETSEL, (unsigned long)start, end);
    control_.sci(Sci::SCI_SCROLLCARET);
    emptyMatchAt_ = start == end ? start : -1;
}

void EditorSearch::highlightBytes(qint64 start, qint64 end)
{
    // Clamped while still 64 bits wide, as long may have only 32. In a text of 10 bytes, -5 to 50
    // becomes 0 to 10.
    const qint64 length = control_.sci(Sci::SCI_GETLENGTH);
    highlightFound(long(std::clamp<qint64>(start, 0, length)), long(std::clamp<qint64>(end, 0, length)));
}

// Searches from the caret to the end of the text and does not wrap round. When nothing is found
// the highlight stays as it was.
TextEditor::FindResult EditorSearch::findForward(const QString& text, const SearchOptions& options,
                                               const Progress& progress)
{
    if (text.isEmpty())
        return FindResult::Found;
    const auto matcher = makeMatcher(editor_, text, {}, options);
    if (!matcher)
        return FindResult::BadPattern;
    const long caret = control_.sci(Sci::SCI_GETCURRENTPOS), length = control_.sci(Sci::SCI_GETLENGTH);
    Found m;
    // The flag is true only when the caret still stands on the empty match found last; -1 equals
    // no caret position.
    const Scan scan = matcher->next(caret, length, caret == emptyMatchAt_, m, ticker(progress, caret, 0, length - caret));
    if (scan == Scan::Found)
        highlightFound(m.start, m.end);
    return resultOf(scan);
}

// All three steps share the matcher and the caret, length and highlight read at the start, which
// describe the text before any change. FindNext and ReplaceCurrent end in the switch; ReplaceAll
// goes on below it, in two passes: the first counts and measures, the second replaces.
TextEditor::ReplaceResult EditorSearch::replaceText(const QString& text, const QString& with,
                                                  const SearchOptions& options, ReplaceStep step,
                                                  const Progress& progress)
{
    ReplaceResult result;
    if (text.isEmpty()) {
        result.found = true;
        return result;
    }
    const auto matcher = makeMatcher(editor_, text, with, options);
    if (!matcher) {
        result.status = ReplaceStatus::BadPattern;
        return result;
    }
    // A limit of zero or less means that the editor sets none of its own.
    const qint64 limit = editor_.byteLimit() > 0 ? editor_.byteLimit() : TextEditor::maxFileBytes();
    const bool canEdit = !editor_.isReadOnly();
    const long caret = control_.sci(Sci::SCI_GETCURRENTPOS), length = control_.sci(Sci::SCI_GETLENGTH);
    const long selStart = control_.sci(Sci::SCI_GETSELECTIONSTART), selEnd = control_.sci(Sci::SCI_GETSELECTIONEND);
    // Whether the highlight is an occurrence under the options; an empty one
    // only when it is the empty match just found.
    const bool onMatch = (selEnd > selStart || selStart == emptyMatchAt_) && matcher->isMatchAt(selStart, selEnd);
    // The target is replaced without going through the selection. The length goes along, so the
    // replacement may hold zero bytes.
    auto replaceAt = [this](long start, long end, const QByteArray& bytes) {
        control_.sci(Sci::SCI_SETTARGETRANGE, (unsigned long)start, end);
        control_.SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    };
    // The next occurrence from the caret becomes the highlight.
    const auto stoppedIf = [&result](Scan scan) {
        if (scan == Scan::TooComplex)
            result.status = ReplaceStatus::TooComplex;
    };
    // Uses the caret and length as read above, so it may be called only while the text is
    // unchanged.
    auto highlightNext = [&] {
        Found m;
        const Scan scan = matcher->next(caret, length, caret == emptyMatchAt_, m);
        stoppedIf(scan);
        if (scan == Scan::Found) {
            highlightFound(m.start, m.end);
            result.found = true;
        }
        return result;
    };

    switch (step) {
    case ReplaceStep::FindNext:
        return highlightNext();
    case ReplaceStep::ReplaceCurrent: {
        // With no occurrence highlighted, or in a read-only text, the step only moves on to the
        // next occurrence.
        if (!onMatch || !canEdit)
            return highlightNext();
        QByteArray replacement;
        matcher->appendReplacement(replacement);
        // The size after the change: 100 bytes with a match of 3 and a replacement of 5 come to
        // 102. It is checked before anything is touched.
        if (length - (selEnd - selStart) + replacement.size() > limit) {
            result.status = ReplaceStatus::TooLarge;
            return result;
        }
        // The next one is found before this one is replaced, in the text as it was.
        Found next;
        // Starts behind the current match. If that one is empty, an empty match at the same place
        // must not count, or it would be found again.
        const Scan scan = matcher->next(selEnd, length, selStart == selEnd, next);
        {
            TextEditor::UndoGroup group(editor_);
            replaceAt(selStart, selEnd, replacement);
        }
        // What lies behind the replacement moves by this much: with 5 bytes for 3, a next match at
        // 20 to 23 is highlighted at 22 to 25.
        const long shift = long(replacement.size()) - (selEnd - selStart);
        // Puts the caret behind the new text, where it stays if no further occurrence follows.
        control_.sci(Sci::SCI_GOTOPOS, (unsigned long)(selStart + replacement.size()));
        // The remembered offset belongs to the text before the change; highlightFound may set a
        // new one below.
        emptyMatchAt_ = -1;
        // The replacement counts whatever the search for the next one gave: found only tells
        // whether another occurrence is highlighted, and the status may be TooComplex with
        // replaced at 1.
        result.replaced = 1;
        stoppedIf(scan);
        if (scan == Scan::Found) {
            highlightFound(next.start + shift, next.end + shift);
            result.found = true;
        }
        return result;
    }
    case ReplaceStep::ReplaceAll:
        break;
    }

    if (!canEdit)
        return result;
    // A highlighted occurrence is included: with 10 to 13 highlighted and the caret at 13, the
    // work starts at 10. Text before the start is left alone.
    const long start = onMatch ? selStart : caret;
    // If the highlight is itself the empty match, it is to be replaced and so must count.
    const bool notEmptyAtStart = !onMatch && caret == emptyMatchAt_;
    // Progress runs over both passes: the count is the first half of the work.
    const qint64 total = 2 * qint64(length - start);
    // Counted first, so that a text that would grow too large is refused whole.
    qint64 count = 0;
    // Negative when the replacements are shorter than what they replace.
    qint64 growth = 0;
    const Scan counted = eachMatch(
        *matcher, start, length, notEmptyAtStart,
        [&](const Found& m) {
            if (progress && count % 256 == 0)
                progress(m.start - start, total);
            ++count;
            // Asked for each match, since groups in the replacement can make its size differ from
            // one match to the next.
            growth += matcher->replacementSize() - (m.end - m.start);
            return true;
        },
        ticker(progress, start, 0, total));
    // Nothing has been changed up to here, so this and the two returns below leave the text as it
    // was.
    if (counted == Scan::TooComplex) {
        result.status = ReplaceStatus::TooComplex;
        return result;
    }
    if (count == 0)
        return result;
    result.found = true;
    if (length + growth > limit) {
        result.status = ReplaceStatus::TooLarge;
        return result;
    }
    // Opened only after the last check that could refuse the work, and held until the return, so
    // they cover all the replacements.
    TextEditor::UndoGroup group(editor_);
    TextEditor::PaintingSuspended quiet(editor_);
    // Each replacement waits until the search has gone `reach` bytes past
    // it, so that every occurrence is judged by the text as it was.
    struct Pending {
        // Offsets in the text as it was before the first replacement; adding the current shift
        // gives the place in the text now.
        long start, end;   // less `shift`
        QByteArray with;
    };
    std::deque<Pending> pending;
    long shift = 0;        // how far the replacements made so far moved the text after them
    long at = start;
    long caretAt = start;
    qint64 replaced = 0;
    const long reach = matcher->reach();
    // Applies the oldest waiting replacement. Matches wait in text order, so shift then covers
    // exactly the changes before it. Take matches at 10 to 13 and 20 to 23, each getting 5 bytes:
    // the first is replaced at 10 and makes shift 2, the second is then replaced at 22 to 25.
    auto applyFirst = [&] {
        const Pending p = std::move(pending.front());
        pending.pop_front();
        const long from = p.start + shift, to = p.end + shift;
        replaceAt(from, to, p.with);
        const long moved = long(p.with.size()) - (to - from);
        shift += moved;
        // The search position lies behind the replaced match, so it moves along with the text.
        at += moved;
        caretAt = from + long(p.with.size());
        // The caret goes along: a change far from the caret costs the control
        // time that grows with the text (0.3 s here became over a minute).
        control_.sci(Sci::SCI_SETEMPTYSELECTION, (unsigned long)caretAt);
        // `replaced` goes up only when there is a progress to call, so it serves the reports
        // alone; the result is taken from `found`. Taking shift off `at` gives the position in the
        // old text, which the total is measured in.
        if (progress && ++replaced % 256 == 0)
            progress(total / 2 + qMin<qint64>(at - shift - start, total / 2), total);
    };
    bool notEmpty = notEmptyAtStart;
    qint64 found = 0;
    // Stops at the number counted, so the second pass makes no more replacements than the first
    // allowed for.
    while (found < count) {
        Found m;
        // The length is asked for anew each time because applyFirst changes it.
        const Scan scan = matcher->next(at, control_.sci(Sci::SCI_GETLENGTH), notEmpty, m);
        if (scan != Scan::Found) {
            // Matches found before the scan gave up are still replaced below, and the result then
            // has both their number and the status TooComplex.
            stoppedIf(scan);
            break;
        }
        ++found;
        // m lies in the text as it was: every replacement made so far ends more than reach before it.
        Pending p{m.start - shift, m.end - shift, {}};
        matcher->appendReplacement(p.with);
        pending.push_back(std::move(p));
        at = m.end;
        // After an empty match the search goes on from the same place, where an empty one must not
        // count twice.
        notEmpty = m.empty();
        // With reach 4 and a match ending at 13, the replacement waits until the search position
        // is at 17 or beyond. One pass may release several.
        while (!pending.empty() && pending.front().end + shift + reach <= at)
            applyFirst();
    }
    // No search follows that could look back at these, so they need not wait any longer.
    while (!pending.empty())
        applyFirst();
    control_.sci(Sci::SCI_GOTOPOS, (unsigned long)caretAt);
    emptyMatchAt_ = -1;
    if (progress)
        progress(total, total);
    result.replaced = found;
    return result;
}

Expected<TextEditor::MatchCount, TextEditor::SearchProblem> EditorSearch::countMatches(const QString& text,
                                                                                     const SearchOptions& options,
                                                                                     const Progress& progress)
{
    // Read before the scan and compared with the start of each match: the one that starts where
    // the highlight does gives the ordinal. Only the start is compared, not the end.
    const long start = control_.sci(Sci::SCI_GETSELECTIONSTART);
    MatchCount count;
    auto matcher = matcherFor(editor_, text, options);
    // The outer test is for a pattern that does not compile, the inner one below for an empty
    // text, which has a count of nothing and no error.
    if (!matcher)
        return Unexpected(matcher.error());
    if (!*matcher)
        return count;
    const long length = control_.sci(Sci::SCI_GETLENGTH);
    const Scan scan = eachMatch(
        **matcher, 0, length, false,
        [&](const Found& m) {
            // Reports at the first match and then at every 256th, so that a text full of matches
            // is not slowed by the calls.
            if (progress && count.total % 256 == 0)
                progress(m.start, length);
            ++count.total;
            if (m.start == start)
                count.ordinal = count.total;
            return true;
        },
        ticker(progress, 0, 0, length));
    // A count cut short would be wrong, so it is dropped and only the problem is returned.
    if (scan == Scan::TooComplex)
        return Unexpected(SearchProblem::TooComplex);
    return count;
}

namespace {

// Characters of a paragraph's text shown before a match, and in all.
constexpr int snippetBefore = 40;
constexpr int snippetLength = 200;

// Bytes of the form 10xxxxxx follow the first byte of a UTF-8 character. Skipping them counts
// characters: é is C3 A9, and only C3 counts.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Walks all matches in text order and keeps for each its bytes, paragraph, two columns and a piece
// of the text around it. The columns rely on that order, as they are only ever counted forward.
Expected<TextEditor::MatchList, TextEditor::SearchProblem> EditorSearch::listMatches(const QString& text,
                                                                                   const SearchOptions& options,
                                                                                   int limit, const Progress& progress)
{
    MatchList list;
    auto matcher = matcherFor(editor_, text, options);
    if (!matcher)
        return Unexpected(matcher.error());
    if (!*matcher)
        return list;
    const long length = control_.sci(Sci::SCI_GETLENGTH);
    const int tab = editor_.tabSize();
    // Columns are counted on from the last match of the same paragraph, so
    // that many matches in one long line cost that line once.
    long line = -1, lineStart = 0, counted = 0;
    int column = 1, displayColumn = 1;
    const Scan scan = eachMatch(
        **matcher, 0, length, false,
        [&](const Found& m) {
            // Tested before the match is stored, so `more` is set only when there really is one
            // beyond the limit; a text with exactly `limit` matches leaves it alone. Returning
            // false ends the scan.
            if (int(list.places.size()) >= limit) {
                list.more = true;
                return false;
            }
            if (progress && list.places.size() % 256 == 0)
                progress(m.start, length);
            const long at = control_.sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)m.start);
            if (at != line) {
                line = at;
                // A new paragraph starts the counting over from its first byte and column 1.
                lineStart = counted = control_.sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)at);
                column = displayColumn = 1;
            }
            const char* bytes = control_.rangePointer(counted, m.start - counted);
            // The display column takes a tab to the next stop, while the plain column counts it as
            // one character. With a tab size of 4, a tab at display column 1 leads to 5, and one
            // at 6 leads to 9.
            for (long i = 0; i < m.start - counted; ++i) {
                if (bytes[i] == '\t')
                    displayColumn = ((displayColumn - 1) / tab + 1) * tab + 1;
                else if (!isContinuation(bytes[i]))
                    ++displayColumn;
                if (!isContinuation(bytes[i]))
                    ++column;
            }
            counted = m.start;
            const long lineEnd = control_.sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)at);
            long from = lineStart;
            // A match more than 80 bytes into its paragraph is shown from 40 bytes before it; a
            // nearer one from the paragraph's start. The loop then steps off the middle of a
            // character, so that the text does not open with a broken one.
            if (m.start - lineStart > 2 * snippetBefore) {
                from = m.start - snippetBefore;
                while (from < m.start && isContinuation(char(control_.sci(Sci::SCI_GETCHARAT, (unsigned long)from))))
                    ++from;
            }
            // A UTF-8 character has at most 4 bytes, so 800 bytes are enough for 200 characters.
            // If this cuts through the last character, the truncation below removes it.
            long to = std::min(lineEnd, from + 4 * snippetLength);
            QString shown = QString::fromUtf8(control_.rangePointer(from, to - from), to - from);
            // Has to be worked out before the truncation, which would hide that the text was
            // longer.
            const bool cut = shown.size() > snippetLength || to < lineEnd;
            shown.truncate(snippetLength);
            // The ellipses are added after the truncation, so the shown text may be up to two
            // characters longer than snippetLength.
            if (from > lineStart)
                shown.prepend(QChar(0x2026));
            if (cut)
                shown.append(QChar(0x2026));
            // The control counts lines from 0, the list from 1.
            list.places.push_back({m.start, m.end, int(at) + 1, column, displayColumn, shown});
            return true;
        },
        ticker(progress, 0, 0, length));
    if (scan == Scan::TooComplex)
        return Unexpected(SearchProblem::TooComplex);
    return list;
}

}  // namespace editordetail

// --- The editor's search calls ---------------------------------------------

TextEditor::FindResult TextEditor::findForward(const QString& text, const SearchOptions& options,
                                               const Progress& progress)
{
    // The calls from here on only pass their arguments to search_, which keeps emptyMatchAt_ from
    // one call to the next: what a search finds can depend on the one before it.
    return search_->findForward(text, options, progress);
}

TextEditor::ReplaceResult TextEditor::replaceText(const QString& text, const QString& with,
                                                  const SearchOptions& options, ReplaceStep step,
                                                  const Progress& progress)
{
    return search_->replaceText(text, with, options, step, progress);
}

Expected<TextEditor::MatchCount, TextEditor::SearchProblem> TextEditor::countMatches(const QString& text,
                                                                                     const SearchOptions& options,
                                                                                     const Progress& progress)
{
    return search_->countMatches(text, options, progress);
}

Expected<TextEditor::MatchList, TextEditor::SearchProblem> TextEditor::listMatches(const QString& text,
                                                                                   const SearchOptions& options,
                                                                                   int limit, const Progress& progress)
{
    return search_->listMatches(text, options, limit, progress);
}

// Any offsets will do, as they are clamped to the text. An empty range is remembered like an empty
// match, so the next search from there passes over an empty match at that place.
void TextEditor::highlightBytes(qint64 start, qint64 end) { search_->highlightBytes(start, end); }

void TextEditor::setMatchMarks(const QString& text, const SearchOptions& options)
{
    search_->setMatchMarks(text, options);
}

bool TextEditor::hasMatchMarks() const { return search_->hasMatchMarks(); }

std::vector<std::pair<qint64, qint64>> TextEditor::matchMarks() const { return search_->matchMarks(); }
