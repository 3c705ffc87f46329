#include "view/statusbar.h"

namespace view {

int effectiveValue(int slotValue, int defaultValue)
{
    return slotValue == -1 ? defaultValue : slotValue;
}

int paperWrapColumn(int pointSize, int leftMargin, int rightMargin)
{
    if (pointSize <= 0)
        return 0;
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
    if (!wordWrap)
        return {};
    if (wrapToWindow)
        return QStringLiteral("Wrp");
    return QLatin1Char('W') + QString::number(paperColumn);
}

QString indentPanelText(bool autoIndent)
{
    return autoIndent ? QStringLiteral("Ind") : QString();
}

QString marginsPanelText(int leftMargin, int rightMargin, int tabSize)
{
    return QString::number(leftMargin) + QLatin1Char(':') + QString::number(rightMargin) + QLatin1Char(':')
           + QString::number(tabSize);
}

QString modifiedPanelText(bool modified)
{
    return modified ? QStringLiteral("Mod") : QString();
}

QString pathPanelText(bool untitled, const QString& fullName)
{
    return untitled ? QString() : QLatin1Char(' ') + fullName;
}

std::optional<QString> hintPanelText(const QString& longHint)
{
    if (longHint.isEmpty())
        return std::nullopt;
    return QLatin1Char(' ') + longHint;
}

}
