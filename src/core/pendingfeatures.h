#pragma once
// Handlers named by the menu table or the toolbar whose feature is not built
// yet. Their items stay disabled. Remove a name here when its feature lands:
// a test fails both for a name the table uses that is neither registered nor
// listed here, and for a name listed here that is registered after all.
#include <array>

namespace menu {

inline constexpr std::array pendingHandlers = {
    "AddClear1Click",
    "AddCopy1Click",
    "AddPaste1Click",
    "CaseClick",
    "CopyClick",
    "CutClick",
    "Date1Click",
    "Date2Click",
    "Delete1Click",
    "IndentUndentClick",
    "PageBreak1Click",
    "PasteClick",
    "Redo1Click",
    "Remove1Click",
    "SelectAll1Click",
    "ShiftSizeClick",
    "ShiftTypeClick",
    "Sort1Click",
    "Time1Click",
    "Time2Click",
    "Undo1Click",
    "deletenormal1Click",
    "movedown1Click",
    "moveup1Click",
    "nextpara1Click",
    "prevpara1Click",
};

}
