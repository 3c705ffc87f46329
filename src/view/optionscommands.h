// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Options menu's per-file layout (word wrap, paper wrap, auto indent,
// margins, tab size), the New File Defaults values and the Global Defaults
// switches, with the wrap-column rule the status bar, fonts and printing use.
#include "base/results.h"

#include <QCoreApplication>
#include <QString>

struct AppContext;
class Document;
class FontCommands;
class ViewCommands;

// The slot's own value, or the default where the slot uses it (-1).
int EffectiveLeftMargin(const AppContext& ctx, const Document& tab);
int EffectiveRightMargin(const AppContext& ctx, const Document& tab);
int EffectiveTabSize(const AppContext& ctx, const Document& tab);
// 960 / the font's points minus both margins; 0 when negative.
int PaperWrapColumn(const AppContext& ctx, const Document& tab);
// The column the tab's wrap mode needs; a column below 1 keeps the editor's.
// Nothing is wrapped here: the editor lays out the visible lines first and
// the rest while idle.
void ApplyWrapColumn(const AppContext& ctx, Document& tab);

// True when the path names an existing directory (one trailing "/" ignored).
bool DirectoryExists(const QString& path);

enum class ValueOutcome {
    Cancelled,
    NotANumber,   // the conversion error box was shown
    OutOfRange,   // beeped
    Set,
};

// Which of the three values a value command asks for.
enum class LayoutValue { LeftMargin, RightMargin, TabSize };

enum class SaveAsOutcome { Cancelled, Refused, Stored };

class OptionsCommands {
    Q_DECLARE_TR_FUNCTIONS(OptionsCommands)

public:
    // Registers its handlers.
    OptionsCommands(AppContext& context, ViewCommands& view, FontCommands& fonts);

    // Defaults from a hand-edited settings file that the commands would refuse
    // count as unset (0, 0 and 8); the file keeps what is written there.
    void checkDefaults();

    void toggleWordWrap(Document& tab);
    void togglePaperWrap(Document& tab);
    void toggleAutoIndent(Document& tab);
    [[nodiscard]] ValueOutcome askTabValue(Document& tab, LayoutValue which);
    [[nodiscard]] ValueOutcome askDefaultValue(LayoutValue which);

    void updateGlobalMenu();
    void toggleLazyKeys();
    void toggleRealTabs();
    void toggleTrimLineEnds();
    void toggleOwnFileFonts();
    void toggleWorkspace();
    void toggleHighlightMatches();
    [[nodiscard]] SaveAsOutcome askSaveAsDirectory();
    void clearFileRecords();

private:
    // Asks for the tab's value (-1 allowed: the default) or the new-file
    // default with the input dialog and checks the answer: the value, or why
    // there is none (never Set).
    [[nodiscard]] Expected<int, ValueOutcome> askNumber(LayoutValue which, bool newFileDefault, int current);
    void flip(bool& option, const QString& key, const char* item);

    AppContext& ctx_;
    ViewCommands& view_;
    FontCommands& fonts_;
};
