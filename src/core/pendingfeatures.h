#pragma once
// Handlers named by the menu table or the toolbar whose feature is not built
// yet. Their items stay disabled. Remove a name here when its feature lands:
// a test fails both for a name the table uses that is neither registered nor
// listed here, and for a name listed here that is registered after all.
#include <array>

namespace menu {

inline constexpr std::array pendingHandlers = {
    "About1Click",
    "AddClear1Click",
    "AddCopy1Click",
    "AddPaste1Click",
    "AllDocumentsUseDefaultFont1Click",
    "AutoIndent1Click",
    "CaseClick",
    "ClearFileInfo1Click",
    "ColumnWrap1Click",
    "CopyClick",
    "CutClick",
    "Date1Click",
    "Date2Click",
    "DefaultLeftMargin1Click",
    "DefaultRightMargin1Click",
    "DefaultSaveAs1Click",
    "DefaultTabSize1Click",
    "Delete1Click",
    "DeleteThisFileClick",
    "FileFilters1Click",
    "IndentUndentClick",
    "LazyKeys1Click",
    "LeftMargin1Click",
    "Notes1Click",
    "PageBreak1Click",
    "PasteClick",
    "Print1Click",
    "PrintSetup1Click",
    "QuickAdd1Click",
    "RealTabs1Click",
    "Redo1Click",
    "Remove1Click",
    "ResetFont1Click",
    "RightMargin1Click",
    "RunExtraClick",
    "SelectAll1Click",
    "SetDefaultFont1Click",
    "SetFont1Click",
    "ShiftSizeClick",
    "ShiftTypeClick",
    "Sort1Click",
    "TabSize1Click",
    "Time1Click",
    "Time2Click",
    "TrimLineEnds1Click",
    "Undo1Click",
    "Wordwrap1Click",
    "Workspace1Click",
    "bold1Click",
    "deletenormal1Click",
    "italic1Click",
    "movedown1Click",
    "moveup1Click",
    "nextpara1Click",
    "prevpara1Click",
};

}
