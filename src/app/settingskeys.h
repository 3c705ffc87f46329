// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every section and key of TABQUILL.INI, in one table, so that a misspelt
// name cannot read or write a setting of its own.
#include <QString>

namespace SettingsKeys {

// Sections.
inline const QString Section = QStringLiteral("Settings");
inline const QString Status = QStringLiteral("Status");           // per-file records
inline const QString PrevStatus = QStringLiteral("PrevStatus");   // the workspace
inline const QString RecentFiles = QStringLiteral("Recent Files");
inline const QString Quick = QStringLiteral("Quick");
inline const QString Filters = QStringLiteral("Filters");
inline const QString Macros = QStringLiteral("Macros");

// Window positions: "Position" in a section named after the window.
inline const QString Position = QStringLiteral("Position");
inline const QString EditWindow = QStringLiteral("Edit");
inline const QString MacroEditWindow = QStringLiteral("MacroEdit");
inline const QString NotesWindow = QStringLiteral("Notes");
inline const QString AskerWindow = QStringLiteral("Asker");
inline const QString FindResultsWindow = QStringLiteral("Find Results");

// Keys of [Settings].
inline const QString Installed = QStringLiteral("Installed");
inline const QString Toolbar = QStringLiteral("Toolbar");
inline const QString Statusbar = QStringLiteral("Statusbar");
inline const QString LargeButtons = QStringLiteral("LargeButtons");
inline const QString DisplayHints = QStringLiteral("DisplayHints");
inline const QString TrimEnds = QStringLiteral("TrimEnds");
inline const QString RealTabs = QStringLiteral("RealTabs");
inline const QString OwnFont = QStringLiteral("OwnFont");
inline const QString LazyKeys = QStringLiteral("LazyKeys");
inline const QString ShiftTabs = QStringLiteral("ShiftTabs");
inline const QString ShiftNum = QStringLiteral("ShiftNum");
inline const QString SaveAs = QStringLiteral("SaveAs");
inline const QString DefFontName = QStringLiteral("DefFontName");
inline const QString DefFontSize = QStringLiteral("DefFontSize");
inline const QString DefFontStyle = QStringLiteral("DefFontStyle");
inline const QString Workspace = QStringLiteral("Workspace");
inline const QString MaxBigState = QStringLiteral("MaxBigState");
inline const QString GlobalLeftMargin = QStringLiteral("GlobalLeftMargin");
inline const QString GlobalRightMargin = QStringLiteral("GlobalRightMargin");
inline const QString GlobalTabSize = QStringLiteral("GlobalTabSize");
inline const QString FilterDefault = QStringLiteral("FilterDefault");
inline const QString LineNumbers = QStringLiteral("LineNumbers");   // off unless chosen
inline const QString HighlightMatches = QStringLiteral("HighlightMatches");   // off unless chosen

// Keys of other sections.
inline const QString LastTab = QStringLiteral("LastTab");   // [PrevStatus]

// History lists of the input fields, a section each.
inline const QString FinderHistory = QStringLiteral("Finder History");
inline const QString ReplacerHistory = QStringLiteral("Replacer History");
inline const QString GotoHistory = QStringLiteral("Goto History");
inline const QString ShiftHistory = QStringLiteral("Shift History");
inline const QString LeftHistory = QStringLiteral("Left History");
inline const QString RightHistory = QStringLiteral("Right History");
inline const QString TabHistory = QStringLiteral("Tab History");
inline const QString SaveAsHistory = QStringLiteral("SaveAs History");
inline const QString MacroHistory = QStringLiteral("Macro History");
inline const QString FilterSHistory = QStringLiteral("FilterS History");
inline const QString FilterTHistory = QStringLiteral("FilterT History");

}  // namespace SettingsKeys
