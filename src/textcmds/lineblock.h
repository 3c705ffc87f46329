// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line block that Shift, Sort and Join work on, the size limit every
// block command shares, and the result a rewrite hands back to the editor.
#include "base/results.h"
#include "editor/texteditor.h"

#include <QByteArray>
#include <QString>

// The commands that take a block of text, each with its own refusal text.
enum class TextTool { Shift, Sort, Join, CaseChange, SpikeCopy };

// At most this many characters, every line break counting two.
inline constexpr qint64 blockLimit = 32766;

enum class BlockCheck { Fits, TooLong };
[[nodiscard]] BlockCheck checkBlockLimit(qint64 measuredLength);
// "Unable to shift more than 32K characters at one time." and its siblings.
[[nodiscard]] QString tooLongMessage(TextTool tool);

// Whole lines from column 1 of the selection's first line. When the selection
// ends inside a line, that line is taken with its break (or, on the last
// line of the file, up to its end); when it ends at column 1, that line is
// left out. Positions are paragraphs and columns from 1.
struct [[nodiscard]] LineBlock {
    TextPos start;
    TextPos end;
    bool isEmpty() const { return start == end; }
};
// endLineLength: characters of the selection's end line, without its break.
[[nodiscard]] LineBlock captureLineBlock(TextPos selectionStart, TextPos selectionEnd,
                                         int paragraphCount, int endLineLength);

enum class RewriteStatus {
    Ok,
    LineTooLong,    // Sort: a line of more than 255 characters
    TooManyLines,   // Sort: more lines than the list holds
};
// What the editor shows once the new text has replaced the old.
enum class SelectionAfter {
    HighlightBlock,   // the captured block again (the editor clamps its end column)
    CaretAfterText,   // nothing highlighted, the caret behind the new text
};

// A refused rewrite's reason is the message the user is shown.
struct [[nodiscard]] BlockRewrite : Result<RewriteStatus> {
    QByteArray text;   // the new text; meaningful only when ok()
    SelectionAfter selection = SelectionAfter::CaretAfterText;
};
// The message of a failed rewrite; empty for Ok.
[[nodiscard]] QString rewriteFailureMessage(RewriteStatus status);

// Join's message when the rewrite breaks down (the adapter's last resort).
inline constexpr const char* joinFailedMessage = QT_TRANSLATE_NOOP("TextCommands", "Sorry, this function did not work properly.");
