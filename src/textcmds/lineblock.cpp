// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/lineblock.h"

#include <QCoreApplication>

namespace {
// Holds what the text tools share: the size limit, the wording of their refusals and the widening
// of a highlight to whole lines. The check returns a plain value, and the message functions turn a
// tool or a status into text for the user. LineTools has no data; it gives the free functions a
// translation context.
struct LineTools {
    Q_DECLARE_TR_FUNCTIONS(LineTools)
};
}

BlockCheck checkBlockLimit(qint64 measuredLength)
{
    // A block of exactly blockLimit still fits.
    return measuredLength > blockLimit ? BlockCheck::TooLong : BlockCheck::Fits;
}

QString tooLongMessage(TextTool tool)
{
    switch (tool) {
    case TextTool::Shift:
        return LineTools::tr("Unable to shift more than 32K characters at one time.");
    case TextTool::Sort:
        return LineTools::tr("Unable to sort more than 32K characters at one time.");
    case TextTool::Join:
        return LineTools::tr("Unable to join more than 32K characters at one time.");
    case TextTool::CaseChange:
        return LineTools::tr("Unable to case change more than 32K characters at one time.");
    case TextTool::SpikeCopy:
        return LineTools::tr("Unable to copy more than 32K to spike.");
    }
    return {};
}

LineBlock captureLineBlock(TextPos selectionStart, TextPos selectionEnd, int paragraphCount,
                           int endLineLength)
{
    // With 9 lines, a highlight from 3:4 to 5:2 becomes 3:1 to 6:1. An end at column 1 stays, so
    // the line it only touches isn't taken in.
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
        return LineTools::tr("Unable to sort lines longer than 255 characters (in 16-bit version only).");
    case RewriteStatus::TooManyLines:
        return LineTools::tr("Too many lines to sort.");
    }
    return {};
}
