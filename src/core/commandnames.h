// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of every command that a menu row, a toolbar button or a menu's
// opening runs, and that a feature class binds. Rows, buttons and bindings
// spell a name as a string literal that becomes a CommandName, which only a
// name listed here (or "" for none) can: a misspelt name stops the build.
#include <QString>

#include <algorithm>
#include <string_view>

namespace commands {

inline constexpr std::string_view names[] = {
    // File menu, its toolbar buttons and the editor's pop-up menu
    "Open1Click",
    "sbUpdateClick",
    "New1Click",
    "CloseAll1Click",
    "Save1Click",
    "sbSaveClick",
    "Backup1Click",
    "SaveAs1Click",
    "SaveAll1Click",
    "Print1Click",
    "PrintSetup1Click",
    "DeleteThisFileClick",
    "RecentXClick",
    "Close1Click",
    "MoveToClick",
    "RecoverUnsavedChanges1Click",
    // Edit menu and its hidden keys
    "Undo1Click",
    "Redo1Click",
    "CutClick",
    "CopyClick",
    "PasteClick",
    "deletenormal1Click",
    "Delete1Click",
    "SelectAll1Click",
    "Macro1Click",
    "EditMacroDo",
    "AddCopy1Click",
    "AddPaste1Click",
    "AddClear1Click",
    "Date1Click",
    "Date2Click",
    "Time1Click",
    "Time2Click",
    "CaseClick",
    "IndentUndentClick",
    "ShiftTypeClick",
    "ShiftSizeClick",
    "Sort1Click",
    "Remove1Click",
    "Find1Click",
    "FindNext1Click",
    "Replace1Click",
    "GoTo1Click",
    "goto2Click",
    "GoToNext1Click",
    "FindInAllTabs1Click",
    "PageBreak1Click",
    "Last1Click",
    "NilClick",
    "moveup1Click",
    "movedown1Click",
    "prevpara1Click",
    "nextpara1Click",
    "GotoTab",
    "RunQMacroClick",
    "ZoomInClick",
    "ZoomOutClick",
    // Quick menu
    "Quick1Click",
    "QuickAdd1Click",
    "SystemFiles1Click",
    "RunExtraClick",
    // Options menu and the font buttons
    "AutoIndent1Click",
    "Wordwrap1Click",
    "ColumnWrap1Click",
    "SetFont1Click",
    "bold1Click",
    "italic1Click",
    "ResetFont1Click",
    "sbSizeUpClick",
    "sbSizeDownClick",
    "LeftMargin1Click",
    "RightMargin1Click",
    "TabSize1Click",
    "SetDefaultFont1Click",
    "DefaultLeftMargin1Click",
    "DefaultRightMargin1Click",
    "DefaultTabSize1Click",
    "ClearFileInfo1Click",
    "Global1Click",
    "ToolBar1Click",
    "Statbar1Click",
    "LargeButtons1Click",
    "HelpHints1Click",
    "LineNumbers1Click",
    "LazyKeys1Click",
    "RealTabs1Click",
    "TrimLineEnds1Click",
    "AllDocumentsUseDefaultFont1Click",
    "Workspace1Click",
    "HighlightMatches1Click",
    "DefaultSaveAs1Click",
    "FileFilters1Click",
    "AlwaysOnTopClick",
    // Help menu
    "Notes1Click",
    "About1Click",
    // The pop-up menus as they open, and the macro menu's items
    "PopupMenu1Popup",
    "PopupMenu2Popup",
    "PopupMenu3Popup",
    "RunMacroClick",
};

constexpr bool isListed(std::string_view name)
{
    return name.empty() || std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Not constexpr on purpose: reaching it while a CommandName is made at
// compile time is what turns an unknown name into a build error.
inline void notACommandName() {}

}

// A command's name as a table, a row or a button spells it: only a listed
// name, or "" for none, compiles.
class CommandName {
public:
    consteval CommandName(const char* text) : text_(text)
    {
        if (!commands::isListed(text))
            commands::notACommandName();
    }
    constexpr const char* text() const { return text_; }
    constexpr bool empty() const { return *text_ == '\0'; }
    QString toString() const { return QString::fromLatin1(text_); }

private:
    const char* text_;
};
