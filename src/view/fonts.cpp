#include "view/fonts.h"

#include "app/settings.h"

#include <QFontDatabase>
#include <QStringList>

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

QFont withOwnStyleName(const QFont& font)
{
    const QString family = font.family();
    QString match;
    for (const QString& style : QFontDatabase::styles(family)) {
        // Oblique counts as slanted here, though the database's italic() says no.
        const QFont face = QFontDatabase::font(family, style, 10);
        if ((face.style() != QFont::StyleNormal) != font.italic() || face.bold() != font.bold())
            continue;
        if (match.isEmpty() || face.weight() == font.weight())
            match = style;
        if (face.weight() == font.weight())
            break;
    }
    QFont named = font;
    if (!match.isEmpty())
        named.setStyleName(match);
    return named;
}
