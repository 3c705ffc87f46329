// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the control shows that the editor's own interface has no need to
// tell: read-only looks for tests and benchmarks, so that they can check the
// control without reaching it (it stays private to src/editor).
#include <QColor>
#include <QtGlobal>

class QScrollBar;
class TextEditor;

namespace editorprobe {

struct ByteSpan {
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const ByteSpan&) const = default;
};

ByteSpan highlight(const TextEditor& editor);   // bytes, start <= end
void select(TextEditor& editor, qint64 anchor, qint64 caret);   // the highlight, by bytes
qint64 caret(const TextEditor& editor);         // a byte position
int paragraphAt(const TextEditor& editor, qint64 position);   // from 1
qint64 paragraphStart(const TextEditor& editor, int paragraph);
qint64 paragraphEnd(const TextEditor& editor, int paragraph);   // before its break
qint64 nextCharacter(const TextEditor& editor, qint64 position);
qint64 gap(const TextEditor& editor);            // where the control's gap lies
// Characters as the control counts them, from the start of the text.
qint64 controlCharacters(const TextEditor& editor, qint64 from, qint64 to);
qint64 controlCharacters(const TextEditor& editor);
// The layout as the control has it: rows of a paragraph, a position's y in
// the window, the height of a row.
int controlRows(const TextEditor& editor, int paragraph);
int pointX(const TextEditor& editor, qint64 position);
int pointY(const TextEditor& editor, qint64 position);
char byteAt(const TextEditor& editor, qint64 position);   // without moving the gap
int rowHeight(const TextEditor& editor);
bool blockCaret(const TextEditor& editor);
int zoom(const TextEditor& editor);              // the control's own zoom steps
int horizontalOffset(const TextEditor& editor);  // pixels scrolled to the right
double numberDigitWidth(const TextEditor& editor);
QColor textColour(const TextEditor& editor);
QColor textBackground(const TextEditor& editor);
// Whether the control sends notices after each change as well as before it.
bool reportsAfterChanges(const TextEditor& editor);
QScrollBar* verticalScrollBar(const TextEditor& editor);
// A caret that stays on, so that a picture of the text always shows it.
void stopCaretBlinking(TextEditor& editor);

// The messages the editors send the control while one lives: all of them,
// and the questions whose answer the control finds by walking a line from
// its start (the point of a position, a column).
class MessageCount {
public:
    MessageCount();
    ~MessageCount();
    MessageCount(const MessageCount&) = delete;
    MessageCount& operator=(const MessageCount&) = delete;
    long all() const;
    long walking() const;
    long countingCharacters() const;   // questions that count characters one by one

private:
    struct Counts;
    Counts* counts_;
};

}  // namespace editorprobe
