// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's key table and what its keys do.
#include "editor/digitkeys.h"
#include "editor/editorcontrol.h"
#include "editor/screenlines.h"
#include "editor/texteditor_p.h"

#include <Qsci/qscicommandset.h>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <cstring>

using namespace editordetail;

namespace {

// Key actions beyond plain control messages (those are the message numbers).
enum KeyAction {
    // The order and gaps of these numbers matter to runKey: a value below kaTab goes to the
    // control as a message, so each action of the editor's own must stay above the message
    // numbers, and the single actions must stay below kaGotoMarker.
    kaTab = 10000, kaOverwrite, kaUndo, kaRedo, kaCut, kaCopy, kaPaste, kaNewLine,
    kaTopOfPage, kaBotOfPage, kaExtTopOfPage, kaExtBotOfPage,
    kaGotoMarker = 10100,   // + n
    kaSetMarker = 10200,    // + n
};

// Plain ints, so a modifier can be or-ed with a key code into one hash key; Qt keeps modifier bits
// clear of the key codes.
constexpr int C = Qt::ControlModifier;
constexpr int S = Qt::ShiftModifier;
constexpr int A = Qt::AltModifier;

const QHash<int, int>& keyTable()
{
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        t.insert(Qt::Key_Left, Sci::SCI_CHARLEFT);
        t.insert(Qt::Key_Right, Sci::SCI_CHARRIGHT);
        t.insert(C | Qt::Key_Left, Sci::SCI_WORDLEFT);
        t.insert(C | Qt::Key_Right, Sci::SCI_WORDRIGHT);
        t.insert(Qt::Key_Home, Sci::SCI_HOMEDISPLAY);
        t.insert(Qt::Key_End, Sci::SCI_LINEENDDISPLAY);
        t.insert(Qt::Key_Up, Sci::SCI_LINEUP);
        t.insert(Qt::Key_Down, Sci::SCI_LINEDOWN);
        t.insert(Qt::Key_PageUp, Sci::SCI_PAGEUP);
        t.insert(Qt::Key_PageDown, Sci::SCI_PAGEDOWN);
        t.insert(C | Qt::Key_Home, Sci::SCI_DOCUMENTSTART);
        t.insert(C | Qt::Key_End, Sci::SCI_DOCUMENTEND);
        t.insert(C | Qt::Key_PageUp, kaTopOfPage);
        t.insert(C | Qt::Key_PageDown, kaBotOfPage);
        t.insert(S | Qt::Key_Left, Sci::SCI_CHARLEFTEXTEND);
        t.insert(S | Qt::Key_Right, Sci::SCI_CHARRIGHTEXTEND);
        t.insert(S | Qt::Key_Home, Sci::SCI_HOMEDISPLAYEXTEND);
        t.insert(S | Qt::Key_End, Sci::SCI_LINEENDDISPLAYEXTEND);
        t.insert(S | Qt::Key_Up, Sci::SCI_LINEUPEXTEND);
        t.insert(S | Qt::Key_Down, Sci::SCI_LINEDOWNEXTEND);
        t.insert(S | Qt::Key_PageUp, Sci::SCI_PAGEUPEXTEND);
        t.insert(S | Qt::Key_PageDown, Sci::SCI_PAGEDOWNEXTEND);
        t.insert(S | C | Qt::Key_Left, Sci::SCI_WORDLEFTEXTEND);
        t.insert(S | C | Qt::Key_Right, Sci::SCI_WORDRIGHTEXTEND);
        t.insert(S | C | Qt::Key_Home, Sci::SCI_DOCUMENTSTARTEXTEND);
        t.insert(S | C | Qt::Key_End, Sci::SCI_DOCUMENTENDEXTEND);
        t.insert(S | C | Qt::Key_PageUp, kaExtTopOfPage);
        t.insert(S | C | Qt::Key_PageDown, kaExtBotOfPage);
        t.insert(Qt::Key_Delete, Sci::SCI_CLEAR);
        t.insert(Qt::Key_Backspace, Sci::SCI_DELETEBACK);
        t.insert(S | Qt::Key_Backspace, Sci::SCI_DELETEBACK);
        t.insert(Qt::Key_Insert, kaOverwrite);
        t.insert(C | Qt::Key_Y, Sci::SCI_LINEDELETE);
        t.insert(C | Qt::Key_T, Sci::SCI_DELWORDRIGHT);
        t.insert(Qt::Key_Tab, kaTab);
        t.insert(C | Qt::Key_Tab, kaTab);
        t.insert(C | Qt::Key_Return, kaNewLine);
        t.insert(S | Qt::Key_Delete, kaCut);
        t.insert(C | Qt::Key_X, kaCut);
        t.insert(C | Qt::Key_Insert, kaCopy);
        t.insert(C | Qt::Key_C, kaCopy);
        t.insert(S | Qt::Key_Insert, kaPaste);
        t.insert(C | Qt::Key_V, kaPaste);
        t.insert(C | Qt::Key_Z, kaUndo);
        t.insert(S | C | Qt::Key_Z, kaRedo);
        t.insert(A | Qt::Key_Backspace, kaUndo);
        // The digit travels inside the action: Ctrl+3 is stored as 10103 and Shift+Ctrl+3 as
        // 10203, and runKey subtracts the base to get 3 back.
        for (int n = 0; n <= 9; ++n) {
            t.insert(C | (Qt::Key_0 + n), kaGotoMarker + n);
            t.insert(S | C | (Qt::Key_0 + n), kaSetMarker + n);
        }
        // Typing, not in the command table, but the editor's own all the same.
        t.insert(Qt::Key_Return, kaNewLine);
        t.insert(S | Qt::Key_Return, kaNewLine);
        return t;
    }();
    return table;
}

// The table's action for a key, or 0. Keypad keys count as their main keys.
// A key whose place is unknown (no native scan code) with Shift+Ctrl and a
// shifted digit of the US layout counts as that digit.
int keyAction(int key, Qt::KeyboardModifiers modifiers)
{
    // The mask drops the keypad flag, which would otherwise make the lookup miss. Meta is kept
    // although no entry has it, so that Meta with C is not taken for a plain C.
    int mods = int(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
                                | Qt::MetaModifier));
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Qt reports Shift+Tab as a key of its own. Turned back into Tab with Shift it finds no entry,
    // so it does not act as a plain Tab.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        mods |= S;
    }
    if ((mods & (S | C)) == (S | C)) {
        // A character's place in the string is its digit: '#' is at 3, so Shift+Ctrl+# becomes
        // Key_3 and sets marker 3. The range check comes first because strchr cuts its argument to
        // a char: Key_Control, 0x01000021, would pass for '!', and a 0 would match the closing
        // NUL.
        static const char shiftedDigits[] = ")!@#$%^&*(";
        if (const char* hit = key < 128 && key > 32 ? std::strchr(shiftedDigits, key) : nullptr)
            key = Qt::Key_0 + int(hit - shiftedDigits);
    }
    // No action in the table is 0, so 0 can stand for "not an editor key".
    return keyTable().value(key | mods, 0);
}

// Both the shortcut claim in event() and keyPressEvent come through here, so a key that is claimed
// is also the key that is run.
int keyAction(const QKeyEvent& event)
{
    const QKeyCombination key = layoutFreeKey(event);
    return keyAction(key.key(), key.keyboardModifiers());
}

}  // namespace

// The editor's keys are its own table; nothing of the control's defaults stays.
void TextEditor::installKeyTable()
{
    control_->standardCommands()->clearKeys();
    control_->standardCommands()->clearAlternateKeys();
    sci(Sci::SCI_CLEARALLCMDKEYS);
}

bool TextEditor::isEditorKey(const QKeySequence& key)
{
    // Rejects an empty sequence, for which key[0] would not exist, and sequences of several
    // strokes, which the table cannot hold.
    if (key.count() != 1)
        return false;
    return keyAction(key[0].key(), key[0].keyboardModifiers()) != 0;
}

bool TextEditor::event(QEvent* event)
{
    // Qt sends this event before it tries shortcuts; accepting it makes the key arrive as an
    // ordinary key press instead. Ctrl+C is in the table and is claimed, while Ctrl+F is not and
    // stays free for a shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim typing and the table's keys; the window's shortcuts get the rest.
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift is left out of the test because capitals are typing too.
        const bool typing = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                            && !key->text().isEmpty() && key->text().at(0).isPrint();
        if (typing || keyAction(*key) != 0)
            key->accept();
        else
            key->ignore();
        // The event counts as handled either way; the answer Qt looks at is the accepted flag.
        return true;
    }
    return QWidget::event(event);
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    const int action = keyAction(*event);
    if (action != 0) {
        runKey(action);
        event->accept();
    } else if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();   // not an editor key
    } else {
        // Typing: one character replaced per key, as the control's own overtype does.
        if (!event->text().isEmpty() && event->text().at(0).isPrint())
            highlightOverwritten(1);
        // Keys with neither an action nor printable text, such as Escape, also end up here,
        // without the highlight step.
        control_->typeKey(event);
    }
    Q_EMIT editorKeyPressed();
}

// Text composed by an input method (dead keys, compose sequences) overwrites too.
void TextEditor::inputMethodEvent(QInputMethodEvent* event)
{
    // Counted in code points, not UTF-16 units, so a character made of a surrogate pair overwrites
    // one character and not two.
    const QString committed = event->commitString();
    if (!committed.isEmpty() && event->preeditString().isEmpty())
        highlightOverwritten(int(committed.toUcs4().size()));
    control_->composeInput(event);
}

bool TextEditor::runKey(int action)
{
    // Messages are sent without arguments, so only those that need none can stand in the table.
    if (action < kaTab) {
        sci(unsigned(action));
        return true;
    }
    // The higher base has to be tested first: 10203 is also above kaGotoMarker and would be read
    // there as marker 103.
    if (action >= kaSetMarker) {
        setMarker(action - kaSetMarker);
        return true;
    }
    if (action >= kaGotoMarker) {
        gotoMarker(action - kaGotoMarker);
        return true;
    }
    switch (action) {
    case kaTab: insertTab(); break;
    case kaOverwrite: setOverwriteOn(!overwriteOn()); break;
    case kaUndo: undoEdit(); break;
    case kaRedo: redoEdit(); break;
    case kaCut: cutText(); break;
    case kaCopy: copyText(); break;
    case kaPaste: pasteText(); break;
    case kaNewLine: newLine(); break;
    case kaTopOfPage: moveToPageEdge(false, false); break;
    case kaBotOfPage: moveToPageEdge(true, false); break;
    case kaExtTopOfPage: moveToPageEdge(false, true); break;
    case kaExtBotOfPage: moveToPageEdge(true, true); break;
    default: return false;
    }
    return true;
}

void TextEditor::insertTab()
{
    if (isReadOnly())
        return;
    QByteArray text;
    if (realTabs()) {
        text = "\t";
    } else {
        // Measured at the selection's start, since that is where the replacement goes. With a tab
        // size of 4, column 6 gets 2 blanks and column 8 gets 4, so at least one is inserted.
        const long column = sci(Sci::SCI_GETCOLUMN, sci(Sci::SCI_GETSELECTIONSTART));
        const int size = tabSize();
        text = QByteArray(int(size - column % size), ' ');
    }
    control_->SendScintilla(Sci::SCI_REPLACESEL, 0ul, text.constData());
}

// A line break in the file's convention; with auto indent the new line
// starts with the same blanks and tabs as the one it was split from.
void TextEditor::newLine()
{
    if (isReadOnly())
        return;
    QByteArray indent;
    if (autoIndent_) {
        const long caret = sci(Sci::SCI_GETSELECTIONSTART);
        // Collects blanks from the line's start, stopping at the caret. With the caret at column 2
        // of a 4-blank indent, 2 are copied and the other 2 move down with the text, which keeps
        // its indent of 4.
        long pos = sci(Sci::SCI_POSITIONFROMLINE, (unsigned long)sci(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret));
        for (; pos < caret; ++pos) {
            const char c = char(sci(Sci::SCI_GETCHARAT, (unsigned long)pos));
            if (!isBlank(c))
                break;
            indent += c;
        }
    }
    // Grouped so that one undo takes back both the break and the indent. The indent was read
    // beforehand, because the new line replaces the selection and moves the caret.
    sci(Sci::SCI_BEGINUNDOACTION);
    sci(Sci::SCI_NEWLINE);
    if (!indent.isEmpty())
        control_->SendScintilla(Sci::SCI_ADDTEXT, (unsigned long)indent.size(), indent.constData());
    sci(Sci::SCI_ENDUNDOACTION);
}

// Caret to the first or last fully visible screen line, keeping its x place.
void TextEditor::moveToPageEdge(bool bottom, bool extend)
{
    const long caret = sci(Sci::SCI_GETCURRENTPOS);
    const long x = sci(Sci::SCI_POINTXFROMPOSITION, 0, caret);
    const long height = qMax(1L, sci(Sci::SCI_TEXTHEIGHT, 0));
    const long first = sci(Sci::SCI_GETFIRSTVISIBLELINE);
    long row = 0;
    // The smaller of the rows that fit and the rows left, less one: with 40 fitting and 1000 in
    // all, the row is 39 from the top, but 9 when the first visible line is 990.
    if (bottom)
        row = qMax(0L, qMin(sci(Sci::SCI_LINESONSCREEN), lines_->controlLineCount() - first) - 1);
    // Aims at the middle of the row, clear of its neighbours: row 39 at height 16 gives y 632. A
    // caret scrolled out to the left has a negative x, which is raised to 0.
    const long pos = sci(Sci::SCI_POSITIONFROMPOINT, (unsigned long)qMax(0L, x), row * height + height / 2);
    // Setting only the current position leaves the anchor in place, so the selection stretches;
    // the other message moves both.
    if (extend)
        sci(Sci::SCI_SETCURRENTPOS, (unsigned long)pos);
    else
        sci(Sci::SCI_SETEMPTYSELECTION, (unsigned long)pos);
    // Makes the new x the one that later up and down moves aim for; setting the position does not
    // do so itself.
    sci(Sci::SCI_CHOOSECARETX);
}
