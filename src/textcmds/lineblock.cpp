#include "textcmds/lineblock.h"

BlockCheck checkBlockLimit(qint64 measuredLength)
{
    return measuredLength > blockLimit ? BlockCheck::TooLong : BlockCheck::Fits;
}

QString tooLongMessage(TextTool tool)
{
    switch (tool) {
    case TextTool::Shift:
        return QStringLiteral("Unable to shift more than 32K characters at one time.");
    case TextTool::Sort:
        return QStringLiteral("Unable to sort more than 32K characters at one time.");
    case TextTool::Join:
        return QStringLiteral("Unable to join more than 32K characters at one time.");
    case TextTool::CaseChange:
        return QStringLiteral("Unable to case change more than 32K characters at one time.");
    case TextTool::SpikeCopy:
        return QStringLiteral("Unable to copy more than 32K to spike.");
    }
    return {};
}

LineBlock captureLineBlock(TextPos selectionStart, TextPos selectionEnd, int paragraphCount,
                           int endLineLength)
{
    LineBlock block{{selectionStart.line, 1}, selectionEnd};
    if (selectionEnd.column != 1) {
        if (selectionEnd.line < paragraphCount)
            block.end = {selectionEnd.line + 1, 1};
        else
            block.end = {selectionEnd.line, endLineLength + 1};
    }
    return block;
}

QString rewriteFailureMessage(RewriteStatus status)
{
    switch (status) {
    case RewriteStatus::Ok:
        return {};
    case RewriteStatus::LineTooLong:
        return QStringLiteral("Unable to sort lines longer than 255 characters (in 16-bit version only).");
    case RewriteStatus::TooManyLines:
        return QStringLiteral("Too many lines to sort.");
    }
    return {};
}
