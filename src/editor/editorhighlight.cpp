// SPDX-License-Identifier: GPL-3.0-or-later
// Marks on every occurrence of the last search in the lines in view. Only the
// text in view (and a little around it) is searched, again whenever the view
// scrolls or the text changes, so the marks cost the same in a huge file as
// in a small one.
#include "editor/editorsearch.h"
#include "editor/editorcontrol.h"
#include "editor/editormatch_p.h"

#include <algorithm>
#include <tuple>

namespace editordetail {

struct MatchMarks {
    std::unique_ptr<Matcher> matcher;
    // What the marks were made for: the view and the text as they were.
    struct View {
        long firstLine = -1, rows = 0, xOffset = 0, width = 0, changes = -1;
        bool wrap = false;
        bool operator==(const View&) const = default;
    };
    View shown;
    long changes = 0;   // edits of the text so far
    bool marked = false;
    bool connected = false;
};

}  // namespace editordetail

using namespace editordetail;

namespace {

// Bytes searched beyond the edges of the view, for occurrences cut by them.
constexpr long margin = 512;
// A line longer than this is searched only where it is in view.
constexpr long longLine = 4096;

}  // namespace

namespace editordetail {

// Made and destroyed where MatchMarks is whole.
EditorSearch::EditorSearch(TextEditor& editor) : editor_(editor), control_(controlOf(editor)) {}

EditorSearch::~EditorSearch() = default;

void EditorSearch::setMatchMarks(const QString& text, const SearchOptions& options)
{
    if (!marks_) {
        if (text.isEmpty())
            return;
        marks_ = std::make_unique<MatchMarks>();
    }
    MatchMarks& m = *marks_;
    if (!m.connected) {
        m.connected = true;
        QObject::connect(&control_, &QsciScintillaBase::SCN_MODIFIED, &editor_,
                [this](int, int type, const char*, int length, int, int, int, int, int, int) {
                    if ((type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) && length > 0)
                        ++marks_->changes;
                });
        QObject::connect(&control_, &QsciScintillaBase::SCN_UPDATEUI, &editor_, [this](int) { refreshMatchMarks(); });
        QObject::connect(&control_, &QsciScintillaBase::SCN_PAINTED, &editor_, [this] { refreshMatchMarks(); });
    }
    control_.sci(Sci::SCI_SETINDICATORCURRENT, TextEditor::matchIndicator);
    if (m.marked)
        control_.sci(Sci::SCI_INDICATORCLEARRANGE, 0, control_.sci(Sci::SCI_GETLENGTH));
    m.marked = false;
    m.shown = {};
    m.matcher = makeMatcher(editor_, text, {}, options);
    if (!m.matcher)
        return;
    // Under the text, in the desktop's highlight colour, lighter than the highlight itself.
    control_.sci(Sci::SCI_INDICSETSTYLE, TextEditor::matchIndicator, Sci::INDIC_STRAIGHTBOX);
    control_.sci(Sci::SCI_INDICSETUNDER, TextEditor::matchIndicator, 1);
    control_.SendScintilla(Sci::SCI_INDICSETFORE, TextEditor::matchIndicator, control_.palette().color(QPalette::Highlight));
    control_.sci(Sci::SCI_INDICSETALPHA, TextEditor::matchIndicator, 90);
    control_.sci(Sci::SCI_INDICSETOUTLINEALPHA, TextEditor::matchIndicator, 200);
    refreshMatchMarks();
}

bool EditorSearch::hasMatchMarks() const { return marks_ && marks_->matcher; }

std::vector<std::pair<qint64, qint64>> EditorSearch::matchMarks() const
{
    std::vector<std::pair<qint64, qint64>> out;
    const long length = control_.sci(Sci::SCI_GETLENGTH);
    for (long at = 0; at < length;) {
        const long end = control_.sci(Sci::SCI_INDICATOREND, TextEditor::matchIndicator, at);
        if (control_.sci(Sci::SCI_INDICATORVALUEAT, TextEditor::matchIndicator, at) != 0)
            out.emplace_back(at, end);
        if (end <= at)
            break;
        at = end;
    }
    return out;
}

void EditorSearch::refreshMatchMarks()
{
    if (!marks_ || !marks_->matcher)
        return;
    MatchMarks& m = *marks_;
    const MatchMarks::View view{control_.sci(Sci::SCI_GETFIRSTVISIBLELINE), control_.sci(Sci::SCI_LINESONSCREEN) + 1, control_.sci(Sci::SCI_GETXOFFSET),
                                control_.width(), m.changes, editor_.wordWrap()};
    if (view == m.shown)
        return;
    m.shown = view;
    const long length = control_.sci(Sci::SCI_GETLENGTH);
    // The byte ranges in view, joined where they meet.
    std::vector<std::pair<long, long>> ranges;
    auto add = [&](long from, long to) {
        from = std::max(0L, from);
        to = std::min(length, to);
        if (!ranges.empty() && from <= ranges.back().second + 2)
            ranges.back().second = std::max(ranges.back().second, to);
        else if (from < to)
            ranges.emplace_back(from, to);
    };
    const long right = control_.viewport()->width();
    if (editor_.wordWrap()) {
        add(control_.sci(Sci::SCI_POSITIONFROMPOINT, 0, 0) - margin, control_.sci(Sci::SCI_POSITIONFROMPOINT, right, control_.viewport()->height()) + margin);
    } else {
        const long lines = control_.sci(Sci::SCI_GETLINECOUNT);
        for (long row = 0; row < view.rows; ++row) {
            const long line = control_.sci(Sci::SCI_DOCLINEFROMVISIBLE, view.firstLine + row);
            if (line >= lines)
                break;
            const long start = control_.sci(Sci::SCI_POSITIONFROMLINE, line), end = control_.sci(Sci::SCI_GETLINEENDPOSITION, line);
            if (end - start <= longLine) {
                add(start, end + 2);
                continue;
            }
            const long y = control_.sci(Sci::SCI_TEXTHEIGHT, line) * row;
            add(std::max(start, control_.sci(Sci::SCI_POSITIONFROMPOINT, 0, y) - margin),
                std::min(end, control_.sci(Sci::SCI_POSITIONFROMPOINT, right, y) + margin));
        }
    }
    control_.sci(Sci::SCI_SETINDICATORCURRENT, TextEditor::matchIndicator);
    if (m.marked)
        control_.sci(Sci::SCI_INDICATORCLEARRANGE, 0, length);
    m.marked = false;
    for (const auto& [from, to] : ranges)
        (void)eachMatch(*m.matcher, from, to, false, [&](const Found& f) {
            if (!f.empty()) {
                control_.sci(Sci::SCI_INDICATORFILLRANGE, f.start, f.end - f.start);
                m.marked = true;
            }
            return true;
        });
}

}  // namespace editordetail
