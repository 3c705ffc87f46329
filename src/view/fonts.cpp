#include "view/fonts.h"

#include "app/settings.h"

bool fontPointsAccepted(int points) { return points >= smallestFontPoints && points <= largestFontPoints; }

QFont fontFromStyle(const QString& name, int pointSize, int styleBits)
{
    QFont font(name);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(fontPointsAccepted(pointSize) ? pointSize : fallbackFontPoints);
    font.setBold(styleBits & 1);
    font.setItalic(styleBits & 2);
    font.setUnderline(styleBits & 4);
    font.setStrikeOut(styleBits & 8);
    return font;
}

int styleBitsOf(const QFont& font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0)
           | (font.strikeOut() ? 8 : 0);
}

QFont DefaultFont(const GlobalOptions& options)
{
    return fontFromStyle(options.defFontName, options.defFontSize, options.defFontStyle);
}
