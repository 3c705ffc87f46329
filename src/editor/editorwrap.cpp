// SPDX-License-Identifier: GPL-3.0-or-later
// Screen line numbers with word wrap on. The control's own numbering is right
// once its background wrap is done; until then it comes from a WrapIndex,
// counted at once from the text.
#include "editor/screenlines.h"
#include "editor/editorcontrol.h"
#include "editor/texteditor_p.h"
#include "editor/wrapindex.h"

#include <QSignalBlocker>
#include <algorithm>
#include <new>
#include <thread>

using namespace editordetail;

namespace {

// Texts measured for the character widths: 64 times the same character, so
// that a width in 64ths of a pixel comes back whole.
const char* const sixtyFourX = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
const char* const sixtyFourBlanks = "                                                                ";

// A file smaller than this is counted on the GUI thread alone.
constexpr long threadedBytes = 1 << 20;
constexpr unsigned maxThreads = 8;

}  // namespace

namespace editordetail {

ScreenLines::ScreenLines(TextEditor& editor) : editor_(editor), control_(controlOf(editor)) {}

ScreenLines::~ScreenLines() = default;

void ScreenLines::paintStarts() { inPaint_ = true; }

bool ScreenLines::paintEnded()
{
    inPaint_ = false;
    ++paints_;
    if (editor_.wordWrap())
        controlWidthCurrent_ = true;   // it wraps the lines in view as a paint begins
    if (statusAfterPaint_) {
        // The position was asked for during the paint, before the control had
        // the new width; the window hears again before it shows anything.
        statusAfterPaint_ = false;
        return true;
    }
    return false;
}

bool ScreenLines::backgroundWrapping()
{
    // The control wraps in the background as its idle work (third_party/qscintilla).
    return editor_.wordWrap() && control_.idleWorkPending();
}

// The control takes a new width for laying out single lines only when it
// next paints or idles. A shown editor paints a corner now (the control then
// wraps the lines in view, a millisecond or two, or all it shows when it has
// not painted since a file came in, which it is about to do anyway); a
// hidden one, or one not on the screen yet (it does not paint then), is given
// one step of its idle work.
void ScreenLines::takeWrapWidth()
{
    if (controlWidthCurrent_ || !control_.idleWorkPending())
        return;
    controlWidthCurrent_ = true;
    if (control_.isVisible() && editor_.painting()) {
        const quint64 paints = paints_;
        control_.viewport()->repaint(0, 0, 1, 1);
        if (paints_ != paints)
            return;
    }
    // The caller is updating anyway.
    const QSignalBlocker quiet(&editor_), quietControl(&control_);
    control_.runIdleStep();
}

void ScreenLines::noteLayoutChange()
{
    layoutSettled_ = false;
    wrapKeyStale_ = true;
    controlWidthCurrent_ = false;
}

void ScreenLines::noteFaceChange() { charWidths_.reset(); }

void ScreenLines::dropWrapIndex()
{
    wrapIndex_.reset();
    failedWrapKey_.reset();
    noteLayoutChange();
}

void ScreenLines::noteChange(long position, int type, long length)
{
    if (!wrapIndex_ || length <= 0)
        return;
    if (wrapKeyStale_ || !editor_.wordWrap()) {
        // The layout changed since the count: it would follow the change at
        // a width the control may no longer have. The next query counts anew.
        wrapIndex_.reset();
        return;
    }
    const long lines = control_.sci(Sci::SCI_GETLINECOUNT);
    const long first = control_.sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)position);
    const long end = (type & Sci::SC_MOD_BEFOREDELETE) ? position + length : position;
    const long last = control_.sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)end);
    // One line more after: a break put between CR and LF, or taken from
    // between them, changes where the next line starts. The line before keeps
    // its text whatever happens to its break.
    try {
        wrapIndex_->noteChange(first, last + 1, lines);
    } catch (const std::bad_alloc&) {
        wrapIndex_.reset();
    }
}

// What the rows depend on changes only through the editor's own calls, which
// all note it, and the window's width; so it is worked out again only then.
WrapKey ScreenLines::wrapKey()
{
    const int window = control_.viewport()->width();
    if (cachedWrapKey_ && !wrapKeyStale_ && cachedWindowWidth_ == window)
        return *cachedWrapKey_;
    if (cachedWrapKey_ && cachedWindowWidth_ != window)
        controlWidthCurrent_ = false;   // the window changed size without telling us
    WrapKey key;
    key.document = control_.sci(Sci::SCI_GETDOCPOINTER);
    long textStart = control_.sci(Sci::SCI_GETMARGINLEFT);
    for (long margin = 0, n = control_.sci(Sci::SCI_GETMARGINS); margin < n; ++margin)
        textStart += control_.sci(Sci::SCI_GETMARGINWIDTHN, (unsigned long)margin);
    // As the control works out its wrap width: the window less margins.
    key.width = int(window - textStart - control_.sci(Sci::SCI_GETMARGINRIGHT));
    key.advance = float(control_.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, sixtyFourX)) / 64.0f;
    key.space = float(control_.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, sixtyFourBlanks)) / 64.0f;
    key.tab = key.space * float(control_.sci(Sci::SCI_GETTABWIDTH));
    key.italic = control_.sci(Sci::SCI_STYLEGETITALIC, Sci::STYLE_DEFAULT) != 0;
    key.weight = int(control_.sci(Sci::SCI_STYLEGETWEIGHT, Sci::STYLE_DEFAULT));
    key.size = control_.sci(Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::STYLE_DEFAULT);
    key.family = editor_.editorFont().family();
    cachedWrapKey_ = std::make_unique<WrapKey>(key);
    cachedWindowWidth_ = window;
    wrapKeyStale_ = false;
    return key;
}

// The text in whole lines, one piece per thread. The piece that starts on the
// line holding the control's gap is asked for first: that moves the gap to
// the line's start at most, so the other pieces then lie wholly on one side
// of it and no text is moved for them.
std::vector<TextPiece> ScreenLines::wrapPieces()
{
    const long length = control_.sci(Sci::SCI_GETLENGTH);
    const long lines = control_.sci(Sci::SCI_GETLINECOUNT);
    unsigned threads = 1;
    if (length >= threadedBytes)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, maxThreads);
    std::vector<long> starts{0};
    for (unsigned k = 1; k < threads; ++k)
        starts.push_back(control_.sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)(length / threads * long(k))));
    const long gapLine = control_.sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)control_.sci(Sci::SCI_GETGAPPOSITION));
    starts.push_back(gapLine);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<TextPiece> pieces;
    for (size_t k = 0; k < starts.size(); ++k) {
        TextPiece piece;
        piece.firstLine = starts[k];
        piece.lines = (k + 1 < starts.size() ? starts[k + 1] : lines) - starts[k];
        pieces.push_back(piece);
    }
    const auto fill = [this, length, lines](TextPiece& piece) {
        const long start = control_.sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)piece.firstLine);
        const long end = piece.firstLine + piece.lines >= lines
                             ? length
                             : control_.sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)(piece.firstLine + piece.lines));
        piece.text = end > start ? control_.rangePointer(start, end - start) : "";
        piece.length = size_t(end - start);
    };
    auto gapPiece = std::find_if(pieces.begin(), pieces.end(),
                                 [gapLine](const TextPiece& piece) { return piece.firstLine == gapLine; });
    fill(*gapPiece);
    for (TextPiece& piece : pieces) {
        if (&piece != &*gapPiece)
            fill(piece);
    }
    return pieces;
}

WrapIndex* ScreenLines::wrapIndex()
{
    // A change may have taken the line numbers to more or fewer digits, and
    // the text to another width; the event loop may not have told us yet.
    if (editor_.lineNumbers())
        editor_.fitNumberMargin();
    if (!backgroundWrapping()) {
        // The control's numbering is right again.
        wrapIndex_.reset();
        failedWrapKey_.reset();
        layoutSettled_ = true;
        return nullptr;
    }
    // Only lines just edited wait for the control, and it measures those as asked.
    if (layoutSettled_)
        return nullptr;
    const WrapKey key = wrapKey();
    if (wrapIndex_ && wrapIndex_->key() == key)
        return wrapIndex_.get();
    wrapIndex_.reset();
    if (failedWrapKey_ && *failedWrapKey_ == key)
        return nullptr;
    failedWrapKey_.reset();
    if (inPaint_) {
        // The control may not have the width yet, and a repaint now would be
        // one within this paint; the window hears again when it is over.
        statusAfterPaint_ = true;
        return nullptr;
    }
    // The count checks some lines against the control, and leaves it the
    // lines it cannot count; the control must have the new width for that.
    // Should the checks fail while it might not, it is given the width and
    // the count made once more before the failure is believed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            controlWidthCurrent_ = false;
        const bool taken = !controlWidthCurrent_;
        takeWrapWidth();
        if (!backgroundWrapping()) {
            layoutSettled_ = true;   // that step was all there was to wrap
            return nullptr;
        }
        if (wrapIndex_ && wrapIndex_->key() == key)
            return wrapIndex_.get();   // counted by a query the paint made
        if (!charWidths_)
            charWidths_ = std::make_shared<CharWidths>(editor_.editorFont());
        try {
            auto index = std::make_unique<WrapIndex>(key, charWidths_, wrapText());
            if (index->build(wrapPieces(), control_.sci(Sci::SCI_GETLINECOUNT))) {
                wrapIndex_ = std::move(index);
                return wrapIndex_.get();
            }
        } catch (const std::bad_alloc&) {
            break;   // no memory for the count: the control's own stands
        }
        if (taken)
            break;
    }
    failedWrapKey_ = std::make_unique<WrapKey>(key);
    return nullptr;
}

WrapText ScreenLines::wrapText()
{
    WrapText text;
    text.line = [this](long line) {
        const long start = control_.sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
        const long end = control_.sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)line);
        return std::pair<const char*, size_t>(end > start ? control_.rangePointer(start, end - start) : "",
                                              size_t(std::max(0L, end - start)));
    };
    text.controlRows = [this](long line) { return control_.sci(Sci::SCI_WRAPCOUNT, (unsigned long)line); };
    return text;
}

long ScreenLines::displayFromDoc(long doc)
{
    if (!editor_.wordWrap())
        return doc;
    if (WrapIndex* index = wrapIndex()) {
        try {
            return long(index->rowsBefore(doc, control_.sci(Sci::SCI_GETLINECOUNT)));
        } catch (const std::bad_alloc&) {
            wrapIndex_.reset();
        }
    }
    return control_.sci(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)doc);
}

long ScreenLines::docFromDisplay(long display)
{
    if (!editor_.wordWrap())
        return display;
    if (WrapIndex* index = wrapIndex()) {
        try {
            long long start = 0;
            return index->lineAtRow(display, control_.sci(Sci::SCI_GETLINECOUNT), start);
        } catch (const std::bad_alloc&) {
            wrapIndex_.reset();
        }
    }
    return control_.sci(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)display);
}

long ScreenLines::displayCount()
{
    const long last = control_.sci(Sci::SCI_GETLINECOUNT) - 1;
    if (!editor_.wordWrap())
        return last + 1;
    if (WrapIndex* index = wrapIndex()) {
        try {
            return long(index->totalRows(last + 1));
        } catch (const std::bad_alloc&) {
            wrapIndex_.reset();
        }
    }
    return controlLineCount();
}

long ScreenLines::controlLineCount()
{
    const long last = control_.sci(Sci::SCI_GETLINECOUNT) - 1;
    if (!editor_.wordWrap())
        return last + 1;
    return control_.sci(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)last) + control_.sci(Sci::SCI_WRAPCOUNT, (unsigned long)last);
}

// The window's first row, which the control counts its own way, in ours.
int ScreenLines::topLine()
{
    const long first = control_.sci(Sci::SCI_GETFIRSTVISIBLELINE);
    if (!editor_.wordWrap() || !wrapIndex())
        return int(first) + 1;
    const long doc = control_.sci(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)first);
    const long sub = first - control_.sci(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)doc);
    return int(displayFromDoc(doc) + sub) + 1;
}

void ScreenLines::setTopLine(int line)
{
    const long row = qMax(0, line - 1);
    if (!editor_.wordWrap() || !wrapIndex()) {
        control_.sci(Sci::SCI_SETFIRSTVISIBLELINE, (unsigned long)row);
        return;
    }
    const long doc = docFromDisplay(row);
    const long controlFirst = control_.sci(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)doc);
    // Rows the control gives the line so far: it may not have wrapped it yet.
    const long controlRows = control_.sci(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)(doc + 1)) - controlFirst;
    const long sub = qBound(0L, row - displayFromDoc(doc), qMax(1L, controlRows) - 1);
    control_.sci(Sci::SCI_SETFIRSTVISIBLELINE, (unsigned long)(controlFirst + sub));
}

// Where row `row` of line `doc` (from `start` to `end`) begins as the control
// lays the line out; the line's end + 1 past its last row. Asked by a point on that row: the control
// finds the row at once and the position in it by halving, where the point of
// a position is found by walking every row before it, which made a line of
// thousands of rows cost seconds a question. A row the control does not count
// yet (its wrap is still to come) is searched for by its points.
long ScreenLines::rowStart(long doc, long row, long start, long end)
{
    if (row <= 0)
        return start;
    const long height = qMax(1L, control_.sci(Sci::SCI_TEXTHEIGHT, (unsigned long)doc));
    // The rows the control counts for the line, not its wrap count: that lays
    // the line out anew, while a point is found among the rows counted so far.
    const long controlFirst = control_.sci(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)doc);
    if (row < control_.sci(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)(doc + 1)) - controlFirst) {
        const long shown = controlFirst + row - control_.sci(Sci::SCI_GETFIRSTVISIBLELINE);
        // Mid-row, so that rounding in the control's coordinates cannot reach the next.
        return control_.sci(Sci::SCI_POSITIONFROMPOINT, 0, shown * height + height / 2);
    }
    const long top = control_.sci(Sci::SCI_POINTYFROMPOSITION, 0, start);
    long lo = start, hi = end + 1;
    while (lo < hi) {
        const long mid = lo + (hi - lo) / 2;
        if (control_.sci(Sci::SCI_POINTYFROMPOSITION, 0, mid) >= top + row * height)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Byte range of one screen line: a wrapped piece runs from where the control
// starts its row to where it starts the next.
void ScreenLines::lineRange(int line, long& start, long& end)
{
    const long display = qBound(0L, long(line) - 1, displayCount() - 1);
    const long doc = docFromDisplay(display);
    start = control_.sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)doc);
    end = control_.sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)doc);
    if (!editor_.wordWrap() || control_.sci(Sci::SCI_WRAPCOUNT, (unsigned long)doc) <= 1)
        return;
    const long first = displayFromDoc(doc), sub = display - first;
    const long lineStart = start, lineEnd = end;
    start = qMin(rowStart(doc, sub, lineStart, lineEnd), lineEnd);
    if (first + sub + 1 < displayFromDoc(doc + 1))
        end = qMin(rowStart(doc, sub + 1, lineStart, lineEnd), lineEnd);
}

// The screen line of the caret: the row the control shows it on, from its y,
// within the rows counted for its line.
int ScreenLines::caretLine()
{
    const long caret = control_.sci(Sci::SCI_GETCURRENTPOS);
    const long doc = control_.sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret);
    if (!editor_.wordWrap())
        return int(doc) + 1;
    const long first = displayFromDoc(doc);
    const long rows = qMin(control_.sci(Sci::SCI_WRAPCOUNT, (unsigned long)doc), displayFromDoc(doc + 1) - first);
    if (rows <= 1)
        return int(first) + 1;
    const long height = qMax(1L, control_.sci(Sci::SCI_TEXTHEIGHT, (unsigned long)doc));
    const long below = control_.sci(Sci::SCI_POINTYFROMPOSITION, 0, caret)
                       - control_.sci(Sci::SCI_POINTYFROMPOSITION, 0, control_.sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)doc));
    return int(first + qBound(0L, (below + height / 2) / height, rows - 1)) + 1;
}

}  // namespace editordetail
