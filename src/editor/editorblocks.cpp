// Byte-level block access for the text tools, and the window's editing keys:
// lazy page keys, scrolling by a line and moves by paragraph.
#include "editor/texteditor.h"
#include "editor/texteditor_p.h"

#include <QApplication>

QByteArray TextEditor::highlightedBytes() const
{
    const long start = sci(SCI_GETSELECTIONSTART), end = sci(SCI_GETSELECTIONEND);
    if (end <= start)
        return {};
    return QByteArray(rangePointer(start, end - start), end - start);
}

void TextEditor::replaceHighlightBytes(const QByteArray& bytes)
{
    if (isReadOnly())
        return;
    if (byteLimit_ > 0) {
        const long selected = sci(SCI_GETSELECTIONEND) - sci(SCI_GETSELECTIONSTART);
        if (sci(SCI_GETLENGTH) - selected + bytes.size() > byteLimit_) {
            QApplication::beep();
            return;
        }
    }
    UndoGroup step(*this);
    sci(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    sci(SCI_GOTOPOS, (unsigned long)sci(SCI_GETTARGETEND));
    sci(SCI_CHOOSECARETX);
}

void TextEditor::highlightCaretLine()
{
    sci(SCI_HOMEDISPLAY);
    const long start = sci(SCI_GETCURRENTPOS);
    sci(SCI_LINEDOWNEXTEND);
    // On the last screen line the control would run to the end: nothing is taken.
    const long end = sci(SCI_GETCURRENTPOS);
    if (sci(SCI_POINTYFROMPOSITION, 0, end) == sci(SCI_POINTYFROMPOSITION, 0, start))
        sci(SCI_SETEMPTYSELECTION, (unsigned long)start);
}

void TextEditor::deleteAtCaret() { sci(SCI_CLEAR); }

void TextEditor::caretToPageEdge(bool bottom) { moveToPageEdge(bottom, false); }

namespace {
// Screen row of a position in the window, 0 for the top visible line.
long rowInWindow(const TextEditor& editor, long position)
{
    const long height = qMax(1L, editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0ul, 0l));
    const long y = editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0ul, position);
    return y >= 0 ? y / height : -1 - (-y - 1) / height;
}
}

void TextEditor::pageKey(bool down, bool lazy)
{
    sci(SCI_HOMEDISPLAY);
    if (!lazy) {
        sci(down ? SCI_PAGEDOWN : SCI_PAGEUP);
        return;
    }
    const long row = rowInWindow(*this, sci(SCI_GETCURRENTPOS));
    const long first = sci(SCI_GETFIRSTVISIBLELINE);
    // The bottom line is the window's last row, or the file's last line when it ends sooner.
    const long bottom = qMax(0L, qMin(sci(SCI_LINESONSCREEN), controlLineCount() - first) - 1);
    if (!down)
        row == 0 ? void(sci(SCI_PAGEUP)) : moveToPageEdge(false, false);
    else
        row == bottom ? void(sci(SCI_PAGEDOWN)) : moveToPageEdge(true, false);
}

void TextEditor::scrollLine(bool down)
{
    const long first = sci(SCI_GETFIRSTVISIBLELINE);
    const long last = qMax(0L, controlLineCount() - 1);
    const long target = qBound(0L, first + (down ? 1 : -1), last);
    if (target == first)
        return;
    sci(SCI_SETFIRSTVISIBLELINE, (unsigned long)target);
    const long row = rowInWindow(*this, sci(SCI_GETCURRENTPOS));
    if (down && row < 0)
        sci(SCI_LINEDOWN);
    else if (!down && row > qMax(0L, sci(SCI_LINESONSCREEN) - 1))
        sci(SCI_LINEUP);
}

void TextEditor::previousParagraph()
{
    long p = sci(SCI_LINEFROMPOSITION, (unsigned long)sci(SCI_GETCURRENTPOS));
    if (p == 0)
        return;
    do
        --p;
    while (p > 0 && sci(SCI_GETLINEENDPOSITION, (unsigned long)p) == sci(SCI_POSITIONFROMLINE, (unsigned long)p));
    sci(SCI_GOTOPOS, (unsigned long)sci(SCI_POSITIONFROMLINE, (unsigned long)p));
    sci(SCI_CHOOSECARETX);
}

void TextEditor::nextParagraph()
{
    long p = sci(SCI_LINEFROMPOSITION, (unsigned long)sci(SCI_GETCURRENTPOS));
    const long last = sci(SCI_GETLINECOUNT) - 1;
    if (p >= last)
        return;
    do
        ++p;
    while (p < last && sci(SCI_GETLINEENDPOSITION, (unsigned long)p) == sci(SCI_POSITIONFROMLINE, (unsigned long)p));
    sci(SCI_GOTOPOS, (unsigned long)sci(SCI_POSITIONFROMLINE, (unsigned long)p));
    sci(SCI_CHOOSECARETX);
}
