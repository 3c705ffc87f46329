// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/fonts.h"

#include "app/prompts.h"
#include "app/settings.h"

#include <QFontDatabase>
#include <QFontInfo>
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

namespace {

// The families the font dialogs list, in their order: fixed-pitch ones that
// resolve to a fixed-pitch face (Prompts::chooseFont).
QStringList fixedPitchFamilies()
{
    QStringList out;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family) && QFontDatabase::isFixedPitch(family)
            && FixedPitchFace(QFont(family)))
            out << family;
    return out;
}

QString withoutFoundry(const QString& family)
{
    const qsizetype at = family.indexOf(QStringLiteral(" ["));
    return at < 0 ? family : family.left(at);
}

// The listed family called name, or empty.
QString listed(const QStringList& families, const QString& name)
{
    for (const QString& family : families)
        if (family == name || withoutFoundry(family) == name)
            return family;
    return QString();
}

}

QFont withOwnStyleName(const QFont& font)
{
    QFont named = font;
    // A face the dialog does not list ("Courier New" where it is not installed)
    // is drawn in a stand-in: show that one, or the dialog's first face.
    const QStringList families = fixedPitchFamilies();
    QString family = listed(families, font.family());
    if (family.isEmpty())
        family = listed(families, QFontInfo(font).family());
    if (family.isEmpty() && !families.isEmpty())
        family = families.front();
    if (family.isEmpty())
        return named;
    named.setFamily(family);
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
    if (!match.isEmpty())
        named.setStyleName(match);
    return named;
}
