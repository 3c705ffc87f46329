// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editorprobe.h"
#include "editor/editorcontrol.h"

#include <QScrollBar>
#include <map>

using editordetail::controlOf;

namespace editorprobe {

namespace {

// The probe's own questions go past the message count.
long ask(const TextEditor& editor, unsigned int msg, unsigned long wParam = 0, long lParam = 0)
{
    return controlOf(editor).SendScintilla(msg, wParam, lParam);
}

// Scintilla's colours are 0xBBGGRR.
QColor fromControl(long colour) { return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)); }

}  // namespace

// The control gives the two ends in text order, whichever of them holds the caret; with nothing
// highlighted both are the caret's position.
ByteSpan highlight(const TextEditor& editor)
{
    return {ask(editor, Sci::SCI_GETSELECTIONSTART), ask(editor, Sci::SCI_GETSELECTIONEND)};
}

// The control also scrolls the caret into view, so a call can change what pointX and pointY answer
// afterwards.
void select(TextEditor& editor, qint64 anchor, qint64 caret)
{
    ask(editor, Sci::SCI_SETSEL, (unsigned long)anchor, long(caret));
}

qint64 paragraphStart(const TextEditor& editor, int paragraph)
{
    return ask(editor, Sci::SCI_POSITIONFROMLINE, (unsigned long)(paragraph - 1));
}

// The end lies before the line break: "ab" with CR LF at position 0 ends at 2, while the next
// paragraph starts at 4.
qint64 paragraphEnd(const TextEditor& editor, int paragraph)
{
    return ask(editor, Sci::SCI_GETLINEENDPOSITION, (unsigned long)(paragraph - 1));
}

qint64 nextCharacter(const TextEditor& editor, qint64 position)
{
    return ask(editor, Sci::SCI_POSITIONAFTER, (unsigned long)position);
}

// Asking leaves the gap where it is, whereas SCI_GETRANGEPOINTER moves it when it lies inside the
// range wanted.
qint64 gap(const TextEditor& editor) { return ask(editor, Sci::SCI_GETGAPPOSITION); }

qint64 controlCharacters(const TextEditor& editor, qint64 from, qint64 to)
{
    return ask(editor, Sci::SCI_COUNTCHARACTERS, (unsigned long)from, long(to));
}

int controlRows(const TextEditor& editor, int paragraph)
{
    return int(ask(editor, Sci::SCI_WRAPCOUNT, (unsigned long)(paragraph - 1)));
}

int pointX(const TextEditor& editor, qint64 position)
{
    return int(ask(editor, Sci::SCI_POINTXFROMPOSITION, 0, long(position)));
}

// A position outside the text gives 0, the same as a zero byte within it.
char byteAt(const TextEditor& editor, qint64 position)
{
    return char(ask(editor, Sci::SCI_GETCHARAT, (unsigned long)position));
}

int pointY(const TextEditor& editor, qint64 position)
{
    return int(ask(editor, Sci::SCI_POINTYFROMPOSITION, 0, long(position)));
}

int rowHeight(const TextEditor& editor) { return int(ask(editor, Sci::SCI_TEXTHEIGHT, 0)); }

qint64 caret(const TextEditor& editor) { return ask(editor, Sci::SCI_GETCURRENTPOS); }

int paragraphAt(const TextEditor& editor, qint64 position)
{
    return int(ask(editor, Sci::SCI_LINEFROMPOSITION, (unsigned long)position)) + 1;
}

qint64 controlCharacters(const TextEditor& editor)
{
    return controlCharacters(editor, 0, ask(editor, Sci::SCI_GETLENGTH));
}

// Compared as a whole value, so a block style combined with further flag bits does not count.
bool blockCaret(const TextEditor& editor)
{
    return ask(editor, Sci::SCI_GETCARETSTYLE) == Sci::CARETSTYLE_BLOCK;
}

int zoom(const TextEditor& editor) { return int(ask(editor, Sci::SCI_GETZOOM)); }

int horizontalOffset(const TextEditor& editor) { return int(ask(editor, Sci::SCI_GETXOFFSET)); }

// Ten digits are measured and the width divided, which keeps a fraction: 75 pixels give 7.5. The
// string argument does not fit ask(), hence the direct call.
double numberDigitWidth(const TextEditor& editor)
{
    return double(controlOf(editor).SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, "9999999999")) / 10.0;
}

QColor textColour(const TextEditor& editor) { return fromControl(ask(editor, Sci::SCI_STYLEGETFORE, 0)); }

QColor textBackground(const TextEditor& editor)
{
    return fromControl(ask(editor, Sci::SCI_STYLEGETBACK, 0));
}

// Either bit is enough, insertions or deletions.
bool reportsAfterChanges(const TextEditor& editor)
{
    return (ask(editor, Sci::SCI_GETMODEVENTMASK) & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)) != 0;
}

QScrollBar* verticalScrollBar(const TextEditor& editor) { return controlOf(editor).verticalScrollBar(); }

void stopCaretBlinking(TextEditor& editor) { ask(editor, Sci::SCI_SETCARETPERIOD, 0); }

struct MessageCount::Counts {
    std::map<unsigned int, long> of;
    // Looked up without operator[], which would add an entry and cannot be used on a const map.
    long count(unsigned int message) const { return of.count(message) ? of.at(message) : 0; }
};

// The tap is one static slot shared by all editors: a second MessageCount alive at the same time
// takes it over, and the first stops counting. The lambda holds the Counts pointer, not this.
MessageCount::MessageCount() : counts_(new Counts)
{
    editordetail::EditorControl::messageTap = [counts = counts_](unsigned int message) { ++counts->of[message]; };
}

// The tap goes first, since it holds a bare pointer to the counts deleted next.
MessageCount::~MessageCount()
{
    editordetail::EditorControl::messageTap = {};
    delete counts_;
}

long MessageCount::all() const
{
    long n = 0;
    for (const auto& [message, count] : counts_->of)
        n += count;
    return n;
}

// Sums the messages for which the control must work along a line to reach a position, so their
// cost grows with the line.
long MessageCount::walking() const
{
    return counts_->count(Sci::SCI_POINTYFROMPOSITION) + counts_->count(Sci::SCI_POINTXFROMPOSITION)
           + counts_->count(Sci::SCI_GETCOLUMN);
}

long MessageCount::countingCharacters() const { return counts_->count(Sci::SCI_COUNTCHARACTERS); }

}  // namespace editorprobe
