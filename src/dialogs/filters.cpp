// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/filters.h"

#include "app/inifile.h"
#include "app/settings.h"

namespace {
// Keeps the file dialog filters as numbered "name|patterns" lines in the settings, reads them back
// and turns them into what Qt's dialogs take. ReadFilters feeds BuildFilterString, whose joined
// string qtNameFilters splits into pairs again. That works because IsFilterLine lets a line
// through with exactly one bar. Keys have to run on from 1, since a gap ends the list.
const QString& filtersSection = SettingsKeys::Filters;
constexpr int maxFilters = 16;
}

void WriteDefaultFilters(IniFile& ini)
{
    IniFile::Batch batch(ini);
    ini.writeString(filtersSection, QStringLiteral("1"), QStringLiteral("Text Files|*.txt"));
    ini.writeString(filtersSection, QStringLiteral("2"), QStringLiteral("Ini Files|*.ini"));
    ini.writeString(filtersSection, QStringLiteral("3"), QStringLiteral("Html Files|*.htm*;*.stm*"));
    ini.writeString(filtersSection, QStringLiteral("4"), QStringLiteral("All Files|*.*"));
    ini.writeString(SettingsKeys::Section, SettingsKeys::FilterDefault, QStringLiteral("1"));
    batch.commit();
}

bool IsFilterLine(const QString& line)
{
    // "Text|*.txt" gives two parts and passes; "A|B|*.txt" gives three and is refused.
    const QStringList parts = line.split(QLatin1Char('|'));
    return parts.size() == 2 && !parts.at(0).trimmed().isEmpty() && !parts.at(1).trimmed().isEmpty();
}

QStringList ReadFilters(IniFile& ini)
{
    QStringList filters;
    for (int n = 1; n <= maxFilters; ++n) {
        const QString value = ini.readString(filtersSection, QString::number(n));
        if (value.isEmpty())
            break;
        // A hand-written line that is not "Name|patterns" would shift every
        // later name onto the wrong patterns.
        if (IsFilterLine(value))
            filters.append(value);
    }
    return filters;
}

QString BuildFilterString(IniFile& ini, int& filterDefault)
{
    const QStringList parts = ReadFilters(ini);
    if (parts.isEmpty())
        return QStringLiteral("All Files|*.*");
    // The position counts from 1: with four filters, 5 becomes 1.
    if (filterDefault > parts.size())
        filterDefault = 1;
    return parts.join(QLatin1Char('|'));
}

QStringList qtNameFilters(const QString& filterString)
{
    const QStringList parts = filterString.split(QLatin1Char('|'));
    QStringList filters;
    // A last name without patterns is left out. Qt separates patterns by spaces: "Web|*.htm;*.stm"
    // becomes "Web (*.htm *.stm)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}
