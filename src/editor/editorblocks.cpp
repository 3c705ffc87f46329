// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-level block access for the text tools, and the window's editing keys:
// lazy page keys, scrolling by a line and moves by paragraph.
#include "editor/editorcontrol.h"
#include "editor/screenlines.h"
#include "editor/texteditor_p.h"

#include <QApplication>

// Gives the text tools the highlight as raw bytes, and moves the caret by page, screen line and
// paragraph. Positions are read from the control afresh on each call, so no state is kept here.
// Paging and scrolling share rowInWindow(), which turns a position into a screen row; the
// paragraph moves work on document lines instead, so wrapping does not affect them.
QByteArray TextEditor::highlightedBytes() const
{
    const long start = sci(Sci::SCI_GETSELECTIONSTART), end = sci(Sci::SCI_GETSELECTIONEND);
    if (end <= start)
        return {};
    // Copied, because the pointer leads into the control's own buffer, which the next edit may
    // move.
    return QByteArray(rangePointer(start, end - start), end - start);
}

void TextEditor::replaceHighlightBytes(const QByteArray& bytes)
{
    if (isReadOnly())
        return;
    if (byteLimit_ > 0) {
        const long selected = sci(Sci::SCI_GETSELECTIONEND) - sci(Sci::SCI_GETSELECTIONSTART);
        // The bytes replaced make room: with a limit of 100, a length of 98 and 5 selected, 7 new
        // bytes fit and 8 are refused.
        if (sci(Sci::SCI_GETLENGTH) - selected + bytes.size() > byteLimit_) {
            QApplication::beep();
            return;
        }
    }
    UndoGroup step(*this);
    sci(Sci::SCI_TARGETFROMSELECTION);
    // The length is passed, so zero bytes do not end the text. Afterwards the target spans the new
    // bytes, which puts the caret behind them.
    control_->SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    sci(Sci::SCI_GOTOPOS, (unsigned long)sci(Sci::SCI_GETTARGETEND));
    sci(Sci::SCI_CHOOSECARETX);
}

void TextEditor::highlightCaretLine()
{
    sci(Sci::SCI_HOMEDISPLAY);
    const long start = sci(Sci::SCI_GETCURRENTPOS);
    sci(Sci::SCI_LINEDOWNEXTEND);
    // On the last screen line the control would run to the end: nothing is taken.
    const long end = sci(Sci::SCI_GETCURRENTPOS);
    if (sci(Sci::SCI_POINTYFROMPOSITION, 0, end) == sci(Sci::SCI_POINTYFROMPOSITION, 0, start))
        sci(Sci::SCI_SETEMPTYSELECTION, (unsigned long)start);
}

void TextEditor::deleteAtCaret() { sci(Sci::SCI_CLEAR); }

void TextEditor::caretToPageEdge(bool bottom) { moveToPageEdge(bottom, false); }

namespace {
// Screen row of a position in the window, 0 for the top visible line.
long rowInWindow(const TextEditor& editor, long position)
{
    const long height = qMax(1L, editordetail::controlOf(editor).sci(Sci::SCI_TEXTHEIGHT, 0ul, 0l));
    const long y = editordetail::controlOf(editor).sci(Sci::SCI_POINTYFROMPOSITION, 0ul, position);
    // Rounds downwards above the window, where plain division would give row 0: at height 16, y =
    // -1 and y = -16 are row -1, y = -17 is row -2.
    return y >= 0 ? y / height : -1 - (-y - 1) / height;
}
}

void TextEditor::pageKey(bool down, bool lazy)
{
    sci(Sci::SCI_HOMEDISPLAY);
    if (!lazy) {
        sci(down ? Sci::SCI_PAGEDOWN : Sci::SCI_PAGEUP);
        return;
    }
    const long row = rowInWindow(*this, sci(Sci::SCI_GETCURRENTPOS));
    const long first = sci(Sci::SCI_GETFIRSTVISIBLELINE);
    // The bottom line is the window's last row, or the file's last line when it ends sooner.
    const long bottom = qMax(0L, qMin(sci(Sci::SCI_LINESONSCREEN), lines_->controlLineCount() - first) - 1);
    // The first press goes to the window's edge; only a caret already on that row turns the page.
    if (!down)
        row == 0 ? void(sci(Sci::SCI_PAGEUP)) : moveToPageEdge(false, false);
    else
        row == bottom ? void(sci(Sci::SCI_PAGEDOWN)) : moveToPageEdge(true, false);
}

void TextEditor::scrollLine(bool down)
{
    const long first = sci(Sci::SCI_GETFIRSTVISIBLELINE);
    const long last = qMax(0L, lines_->controlLineCount() - 1);
    const long target = qBound(0L, first + (down ? 1 : -1), last);
    if (target == first)
        return;
    sci(Sci::SCI_SETFIRSTVISIBLELINE, (unsigned long)target);
    const long row = rowInWindow(*this, sci(Sci::SCI_GETCURRENTPOS));
    // The caret follows only when the scroll left it outside: at row -1 after scrolling down, one
    // line down returns it to row 0.
    if (down && row < 0)
        sci(Sci::SCI_LINEDOWN);
    else if (!down && row > qMax(0L, sci(Sci::SCI_LINESONSCREEN) - 1))
        sci(Sci::SCI_LINEUP);
}

void TextEditor::previousParagraph()
{
    long p = sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)sci(Sci::SCI_GETCURRENTPOS));
    if (p == 0)
        return;
    do
        --p;
    while (p > 0 && sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)p) == sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)p));
    sci(Sci::SCI_GOTOPOS, (unsigned long)sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)p));
    sci(Sci::SCI_CHOOSECARETX);
}

void TextEditor::nextParagraph()
{
    long p = sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)sci(Sci::SCI_GETCURRENTPOS));
    const long last = sci(Sci::SCI_GETLINECOUNT) - 1;
    if (p >= last)
        return;
    // Mirrors previousParagraph(); the last line stops the search, empty or not.
    do
        ++p;
    while (p < last && sci(Sci::SCI_GETLINEENDPOSITION, (unsigned long)p) == sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)p));
    sci(Sci::SCI_GOTOPOS, (unsigned long)sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)p));
    sci(Sci::SCI_CHOOSECARETX);
}
