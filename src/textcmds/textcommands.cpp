// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/textcommands.h"

#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "app/waitcursor.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/document.h"
#include "core/historylist.h"
#include "core/tabslots.h"
#include "textcmds/joinlines.h"
#include "textcmds/sortlines.h"

#include <new>
#include <optional>

// Carries out the block commands, the Spike and the shift settings on the document it is given.
// Shift, Sort and Join each pass a rewrite function to one shared routine, which widens the
// highlight to whole lines, checks the size, runs the rewrite and puts the result back. Case
// change and Spike copy take the highlight as it stands and check the size themselves. One spike
// serves the documents passed in, and a changed setting goes into both the live options and the
// settings file.
TextCommands::TextCommands(AppContext& context) : ctx_(context)
{
    bindCommands(ctx_, *this, {
        {"IndentUndentClick", &TextCommands::shiftItem},
        {"Sort1Click", &TextCommands::SortLines},
        {"Remove1Click", &TextCommands::JoinLines},
        {"CaseClick", &TextCommands::caseItem},
        {"AddCopy1Click", &TextCommands::SpikeCopy},
        {"AddPaste1Click", &TextCommands::SpikePaste},
        {"AddClear1Click", &TextCommands::SpikeClear},
        {"ShiftTypeClick", &TextCommands::toggleShiftTabs},
        {"ShiftSizeClick", &TextCommands::askShiftAmount},
    });
}

void TextCommands::shiftItem(Document& tab, int tag)
{
    // The tag is compared before the cast, so an unknown tag does nothing instead of becoming a
    // direction that does not exist.
    if (tag == int(ShiftDirection::Left) || tag == int(ShiftDirection::Right))
        (void)ShiftLines(tab, ShiftDirection(tag));
}

void TextCommands::caseItem(Document& tab, int tag)
{
    // The range test relies on the case changes being numbered without gaps from Upper to Reverse.
    if (tag >= int(CaseChange::Upper) && tag <= int(CaseChange::Reverse))
        (void)ChangeCase(tab, CaseChange(tag));
}

// The rewrite gets the bytes of whole lines and returns new text or a reason; it never touches the
// editor. The document changes only when the rewrite succeeds, though the highlight has by then
// been widened to the block and stays so after a refusal.
ToolOutcome TextCommands::runLineTool(Document& tab, TextTool tool, const Rewrite& rewrite)
{
    TextEditor& editor = tab.editor();
    if (!editor.hasHighlight())
        return ToolOutcome::NothingToDo;
    // The message is held back until the inner scope ends, so the hourglass and the painting stop
    // are gone before a dialog opens.
    QString refusal;
    ToolOutcome outcome = ToolOutcome::Done;
    {
        WaitCursor hourglass;
        TextEditor::PaintingSuspended painting(editor);
        // The editor's positions are file lines whatever the wrap, so Sort and
        // Join take whole paragraphs without switching word wrap off and on.
        const auto [start, end] = editor.highlightBounds();
        const LineBlock block = captureLineBlock(start, end, editor.paragraphCount(), editor.paragraphLength(end.line));
        // Set before measuring, so that the limit applies to the widened block and not to what the
        // user highlighted: a selection just under the limit can be refused once its lines are
        // completed.
        editor.setHighlight(block.start, block.end);
        if (checkBlockLimit(editor.highlightedLength()) == BlockCheck::TooLong) {
            refusal = tooLongMessage(tool);
            outcome = ToolOutcome::TooLong;
        } else {
            // Stays empty if memory runs out, which tells that case apart from a rewrite that
            // returned a refusal.
            std::optional<BlockRewrite> result;
            try {
                result = rewrite(editor.highlightedBytes());
            } catch (const std::bad_alloc&) {
                // No room for the new text: the document stays as it was.
            }
            if (!result) {
                // Running out of memory has no message of its own: Sort reports too many lines,
                // and Shift and Join share the general failure text.
                refusal = tool == TextTool::Sort ? rewriteFailureMessage(RewriteStatus::TooManyLines)
                                                 : tr(joinFailedMessage);
                outcome = ToolOutcome::Failed;
            } else if (!result->ok()) {
                refusal = result->reason;
                outcome = ToolOutcome::Failed;
            } else {
                editor.replaceHighlightBytes(result->text);
                // These positions date from before the replacement. They still fit a shift, which
                // keeps the number of lines, but the end column may no longer match the line's new
                // length.
                if (result->selection == SelectionAfter::HighlightBlock)
                    editor.setHighlight(block.start, block.end);
            }
        }
    }
    if (!refusal.isEmpty())
        ctx_.prompts.message(refusal, Prompts::Icon::Information, Prompts::Buttons::Ok);
    return outcome;
}

ToolOutcome TextCommands::ShiftLines(Document& tab, ShiftDirection direction)
{
    // Gathered anew for each shift, so a changed option or tab size counts from the next command
    // on.
    const ShiftSettings settings{.useTabs = ctx_.options.shiftTabs,
                                 .amount = ctx_.options.shiftNum,
                                 .realTabs = ctx_.options.realTabs,
                                 .tabSize = tab.editor().tabSize()};
    return runLineTool(tab, TextTool::Shift, [direction, settings](QByteArrayView block) {
        return shiftLines(block, direction, settings);
    });
}

ToolOutcome TextCommands::SortLines(Document& tab)
{
    // Sort writes each break itself, so it needs the document's convention; Shift keeps the breaks
    // it finds.
    const LineBreaks breaks = tab.lineBreaks();
    return runLineTool(tab, TextTool::Sort, [this, breaks](QByteArrayView block) {
        return sortLines(block, sortLocale_, breaks);
    });
}

ToolOutcome TextCommands::JoinLines(Document& tab)
{
    return runLineTool(tab, TextTool::Join, [](QByteArrayView block) { return joinParagraphs(block); });
}

// Works on the highlight, or on the caret's line when there is none. Unlike the line tools it does
// not widen a partial selection, and a failed rewrite or lack of memory ends without a message.
ToolOutcome TextCommands::ChangeCase(Document& tab, CaseChange change)
{
    TextEditor& editor = tab.editor();
    // The limit is on the highlight as it is: the current line always passes.
    if (checkBlockLimit(editor.highlightedLength()) == BlockCheck::TooLong) {
        ctx_.prompts.message(tooLongMessage(TextTool::CaseChange), Prompts::Icon::Information, Prompts::Buttons::Ok);
        return ToolOutcome::TooLong;
    }
    if (!editor.hasHighlight()) {
        editor.highlightCaretLine();
        if (!editor.hasHighlight())
            return ToolOutcome::NothingToDo;   // the last line: nothing to extend into
    }
    try {
        const BlockRewrite result = changeCase(editor.highlightedBytes(), change);
        if (!result)
            return ToolOutcome::Failed;
        editor.replaceHighlightBytes(result.text);
    } catch (const std::bad_alloc&) {
        return ToolOutcome::Failed;   // no room for the new text: it stays as it was
    }
    return ToolOutcome::Done;
}

ToolOutcome TextCommands::SpikeCopy(Document& tab)
{
    TextEditor& editor = tab.editor();
    if (!editor.hasHighlight())
        return ToolOutcome::NothingToDo;
    if (checkBlockLimit(editor.highlightedLength()) == BlockCheck::TooLong) {
        ctx_.prompts.message(tooLongMessage(TextTool::SpikeCopy), Prompts::Icon::Information, Prompts::Buttons::Ok);
        return ToolOutcome::TooLong;
    }
    // The spike grows line by line, so running out of memory halfway could leave part of a piece
    // behind; this copy lets the handler put back the earlier state.
    const Spike before = spike_;
    try {
        // A full spike stores what fits, silently.
        (void)spike_.append(editor.highlightedBytes());
    } catch (const std::bad_alloc&) {
        spike_ = before;
        ctx_.prompts.message(tr(spikeCopyFailedMessage), Prompts::Icon::Warning,
                             Prompts::Buttons::Ok);
        return ToolOutcome::Failed;
    }
    return ToolOutcome::Done;
}

// Replaces the current highlight with the whole spike, its breaks converted to this document's
// convention. The spike keeps its text, so it can be pasted again.
ToolOutcome TextCommands::SpikePaste(Document& tab)
{
    if (spike_.isEmpty())
        return ToolOutcome::NothingToDo;
    try {
        tab.editor().replaceHighlightBytes(spike_.textFor(tab.lineBreaks()));
    } catch (const std::bad_alloc&) {
        ctx_.prompts.message(tr(spikePasteFailedMessage), Prompts::Icon::Warning,
                             Prompts::Buttons::Ok);
        return ToolOutcome::Failed;
    }
    return ToolOutcome::Done;
}

void TextCommands::SpikeClear() { spike_.clear(); }

void TextCommands::toggleShiftTabs()
{
    ctx_.options.shiftTabs = !ctx_.options.shiftTabs;
    // Written at once, so the file and the live option agree without waiting for a later save.
    ctx_.ini.writeBool(SettingsKeys::Section, QStringLiteral("ShiftTabs"), ctx_.options.shiftTabs);
}

void TextCommands::askShiftAmount()
{
    const std::optional<QString> value =
        AskValue(ctx_, tr("Shift Amount"), tr("&Amount [1-8]:"),
                 QStringLiteral("Shift History"), QString::number(ctx_.options.shiftNum));
    // Without an answer both the option and the file stay as they are.
    if (!value)
        return;
    bool isNumber = false;
    const int amount = TrimTyped(*value).toInt(&isNumber);
    if (!isNumber) {
        // The message quotes the text as typed, while the parsing used the trimmed form.
        ctx_.prompts.message(tr("'%1' is not a valid integer value").arg(*value), Prompts::Icon::Error,
                             Prompts::Buttons::Ok);
        return;
    }
    // A whole number outside the range, such as 0 or 9, only beeps; text that is no integer got a
    // message above.
    if (amount < 1 || amount > 8) {
        ctx_.prompts.beep();
        return;
    }
    ctx_.options.shiftNum = amount;
    ctx_.ini.writeInteger(SettingsKeys::Section, QStringLiteral("ShiftNum"), amount);
}
