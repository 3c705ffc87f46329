// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The [Settings] options, read once at start; commands that change one update
// memory and write the key at once.
#include "app/settingskeys.h"

#include <QString>
#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

class IniFile;
class Prompts;
class QWidget;

// The settings file's problem (a refused write, an unreadable file) in an
// error box, the first time only, whichever command met it.
void ReportSettingsProblem(IniFile& ini, Prompts& prompts);


struct GlobalOptions {
    bool installed = false;
    bool toolbar = true;
    bool statusbar = true;
    bool largeButtons = true;
    bool displayHints = true;
    bool trimEnds = true;
    bool realTabs = true;
    bool ownFont = true;
    bool lazyKeys = true;
    bool shiftTabs = false;
    int shiftNum = 1;
    QString saveAs;
    QString defFontName = QStringLiteral("Courier New");
    int defFontSize = 10;
    int defFontStyle = 0;   // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    bool workspace = true;
    bool maxBigState = false;
    int globalLeftMargin = 0;
    int globalRightMargin = 0;
    int globalTabSize = 8;
    int filterDefault = 1;  // read later than the rest, after the first run
    bool lineNumbers = false;
    bool highlightMatches = false;   // marks and counts the matches of a find
};

// Reads every key but "FilterDefault" in start-up order.
GlobalOptions readGlobalOptions(IniFile& ini);
// "SaveAs": a trailing "/" goes, but "/" alone stays the root.
QString normaliseSaveAsDirectory(const QString& stored);
// The settings directory: $XDG_CONFIG_HOME/tabquill, else ~/.config/tabquill.
QString configDirectory();
QString settingsFilePath();

// Window-position records ("Position" = "left top [width height]").
struct PositionDefaults { int left, top, width, height; };  // -1 left/top: centred
// Pure rule: the geometry to apply, or no value when the window keeps its place.
// current is the window's size now; screen the available screen size.
std::optional<QRect> positionFromRecord(const QString& record, QSize current, bool resizable,
                                        const PositionDefaults& defaults, QSize screen);
// The same, centring within a screen that need not start at 0,0.
std::optional<QRect> positionFromRecord(const QString& record, QSize current, bool resizable,
                                        const PositionDefaults& defaults, const QRect& screen);
QString positionRecord(const QRect& geometry, bool resizable);
void RestoreWindowPosition(QWidget& window, IniFile& ini, const QString& section,
                           const PositionDefaults& defaults);
void SaveWindowPosition(QWidget& window, IniFile& ini, const QString& section);
// Pure rules of KeepOnScreen: the frame moved (and, when resizable, made no
// larger than the screen) so that all of it is on the screen; and the screen
// a frame is kept on, the one it covers most, else the primary screen.
QRect keptOnScreen(const QRect& frame, const QRect& screen, bool resizable);
QRect screenToKeepOn(const QRect& frame, const QList<QRect>& screens, const QRect& primary);
// A window that is not maximized, moved wholly onto the screen it opens on.
void KeepOnScreen(QWidget& window);
void CentreOver(QWidget& window, const QWidget& other);
