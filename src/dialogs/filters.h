// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file dialog filters of [Filters] "1".."16".
#include <QString>
#include <QStringList>

class IniFile;

void WriteDefaultFilters(IniFile& ini);
// "Name|patterns" with both parts filled.
bool IsFilterLine(const QString& line);
// Keys "1".."16" up to the first empty one; lines that are no filter are left out.
QStringList ReadFilters(IniFile& ini);
// The stored filters joined by "|" ("All Files|*.*" when there are none);
// a filterDefault beyond the count becomes 1 (in memory only).
QString BuildFilterString(IniFile& ini, int& filterDefault);
// "Text Files|*.txt|All Files|*.*" as Qt's name filters: "Text Files (*.txt)", ...
QStringList qtNameFilters(const QString& filterString);
