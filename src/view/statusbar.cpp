// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/statusbar.h"

#include <QCoreApplication>

namespace view {

namespace {
// Turns plain numbers and flags into the short panel texts and into the sentences for screen
// readers. A panel's text and its spoken form test the same conditions in the same order, so a
// change to one usually needs the same change in the other. effectiveValue and paperWrapColumn
// also serve the option commands, which keeps the column shown equal to the one applied. Nothing
// is stored here.
struct StatusText {
    Q_DECLARE_TR_FUNCTIONS(StatusPanels)
};
}

int effectiveValue(int slotValue, int defaultValue)
{
    // Only -1 means the default; 0 is a margin of its own.
    return slotValue == -1 ? defaultValue : slotValue;
}

int paperWrapColumn(int pointSize, int leftMargin, int rightMargin)
{
    // Prevents a division by zero and covers a font sized in pixels, for which Qt reports -1
    // points.
    if (pointSize <= 0)
        return 0;
    // The division drops the fraction: 11 points give 87, and margins of 5 and 5 leave 77. At 72
    // points with margins of 10 and 10 the result is -7, returned as 0.
    const int column = 960 / pointSize - leftMargin - rightMargin;
    return column < 0 ? 0 : column;
}

QString positionPanelText(int line, int displayColumn, qint64 highlightedLength)
{
    if (highlightedLength > 0)
        return QLatin1Char('[') + QString::number(highlightedLength) + QLatin1Char(']');
    return QString::number(line) + QLatin1Char(':') + QString::number(displayColumn);
}

QString wrapPanelText(bool wordWrap, bool wrapToWindow, int paperColumn)
{
    // Tested first, because the paper flag can be set while word wrap is off.
    if (!wordWrap)
        return {};
    if (wrapToWindow)
        return StatusText::tr("Wrp");
    return QLatin1Char('W') + QString::number(paperColumn);
}

QString indentPanelText(bool autoIndent)
{
    return autoIndent ? StatusText::tr("Ind") : QString();
}

QString marginsPanelText(int leftMargin, int rightMargin, int tabSize)
{
    return QString::number(leftMargin) + QLatin1Char(':') + QString::number(rightMargin) + QLatin1Char(':')
           + QString::number(tabSize);
}

QString modifiedPanelText(bool modified)
{
    return modified ? StatusText::tr("Mod") : QString();
}

QString pathPanelText(bool untitled, const QString& fullName)
{
    return untitled ? QString() : QLatin1Char(' ') + fullName;
}

std::optional<QString> hintPanelText(const QString& longHint)
{
    // No value differs from an empty text here: it makes HintToStatus restore the path.
    if (longHint.isEmpty())
        return std::nullopt;
    return QLatin1Char(' ') + longHint;
}

QString positionSpoken(int line, int displayColumn, qint64 highlightedLength)
{
    // The singular has its own sentence and must be tested before the general case, which would
    // also match 1.
    if (highlightedLength == 1)
        return StatusText::tr("1 character highlighted");
    if (highlightedLength > 0)
        return StatusText::tr("%1 characters highlighted").arg(highlightedLength);
    return StatusText::tr("Line %1, column %2").arg(line).arg(displayColumn);
}

QString modifiedSpoken(bool modified)
{
    return modified ? StatusText::tr("Modified") : StatusText::tr("Not modified");
}

QString wrapSpoken(bool wordWrap, bool wrapToWindow, int paperColumn)
{
    if (!wordWrap)
        return StatusText::tr("No word wrap");
    if (wrapToWindow)
        return StatusText::tr("Word wrap to the window");
    return StatusText::tr("Paper wrap at column %1").arg(paperColumn);
}

QString indentSpoken(bool autoIndent)
{
    return autoIndent ? StatusText::tr("Auto indent") : StatusText::tr("No auto indent");
}

QString marginsSpoken(int leftMargin, int rightMargin, int tabSize)
{
    // Each arg call fills the lowest placeholder left, so the calls must keep the order left,
    // right, tab.
    return StatusText::tr("Left margin %1, right margin %2, tab size %3")
        .arg(leftMargin)
        .arg(rightMargin)
        .arg(tabSize);
}

QString lastPanelSpoken(const QString& shown)
{
    const QString text = shown.trimmed();
    return text.isEmpty() ? StatusText::tr("No file") : text;
}

}
