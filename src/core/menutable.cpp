#include "core/menutable.h"

#include "core/commandnames.h"

#include <vector>

namespace menu {
namespace {

// Separators and top-level menus carry one blank as hint, so highlighting
// them clears the hint panel.
const QString blank = QStringLiteral(" ");

struct Table {
    std::vector<Row> rows;
    int depth = 0;

    Table& top(const char* name, const char* caption)
    {
        rows.push_back({0, name, caption, {}, blank, 0, {}, Submenu});
        depth = 1;
        return *this;
    }
    // A handler that commandnames.h does not list stops the build.
    Table& item(const char* name, const char* caption, const char* shortcut, const char* hint,
                CommandName handler, int tag = 0, unsigned flags = None)
    {
        rows.push_back({depth, name, caption, shortcut, hint, tag, handler.text(), flags});
        return *this;
    }
    Table& hidden(const char* name, const char* caption, const char* shortcut, CommandName handler,
                  int tag = 0, const char* hint = "")
    {
        return item(name, caption, shortcut, hint, handler, tag, Invisible);
    }
    Table& sep(const char* name, unsigned flags = None)
    {
        rows.push_back({depth, name, {}, {}, blank, 0, {}, Separator | flags});
        return *this;
    }
    Table& sub(const char* name, const char* caption, const char* hint, unsigned flags = None)
    {
        rows.push_back({depth, name, caption, {}, hint, 0, {}, Submenu | flags});
        ++depth;
        return *this;
    }
    Table& end()
    {
        --depth;
        return *this;
    }
};

void fileMenu(Table& t)
{
    t.top("File1", "&File")
        .item("Open1", "&Open...", "Ctrl+O", "Open existing file(s)", "Open1Click")
        .item("Update1", "&Update", "Ctrl+U", "Reload file and return to current position", "sbUpdateClick")
        .item("New1", "C&lose", "", "Close file and/or start new one", "New1Click")
        .hidden("New3", "(close)", "Ctrl+F4", "New1Click")
        .item("CloseAll1", "&Close All", "", "Close all open files and start new ones", "CloseAll1Click")
        .sep("sepSave")
        .item("Save1", "&Save", "Ctrl+S", "Save file", "Save1Click")
        .item("Backup1", "Save &Backed Up", "", "Backup disk copy of file and then save it", "Backup1Click")
        .item("SaveAs1", "Save &As...", "", "Save file to new name", "SaveAs1Click")
        .item("SaveAll1", "Sa&ve All", "", "Save all unsaved files", "SaveAll1Click")
        .sep("sepPrint")
        .item("Print1", "&Print...", "Ctrl+P", "Print file or highlighted block", "Print1Click")
        .item("PrintSetup1", "Prin&t Setup...", "", "Setup printer", "PrintSetup1Click")
        .item("DeleteThisFile", "&Delete...", "", "Delete existing file(s)", "DeleteThisFileClick")
        // Shown only while unsaved changes of a run that did not end normally wait to be recovered.
        .item("RecoverUnsavedChanges1", "&Recover Unsaved Changes...", "",
              "Recover the unsaved changes kept for later", "RecoverUnsavedChanges1Click", 0, StartsHidden)
        .sep("sepRecent", StartsHidden);
    for (int n = 1; n <= 8; ++n) {
        const QByteArray name = "rec" + QByteArray::number(n);
        t.item(name.constData(), "rec", "", " ", "RecentXClick", n, StartsHidden);
    }
    t.sep("N7").item("Exit1", "E&xit", "", "Quit Tabquill", "Close1Click");
}

void editMenu(Table& t)
{
    t.top("Edit1", "&Edit")
        .item("Undo1", "&Undo", "Ctrl+Z", "Undo last edit (multiple) [Alt+Bksp]", "Undo1Click")
        .hidden("Undo2", "(undo)", "Alt+Backspace", "Undo1Click")
        .item("Redo1", "&Redo", "Shift+Ctrl+Z", "Redo last undo (multiple) [Shift+Alt+Bksp]", "Redo1Click")
        .hidden("redo2", "(redo)", "Shift+Alt+Backspace", "Redo1Click")
        .sep("N1")
        .item("Cut1", "Cu&t", "Ctrl+X", "Cut highlighted block to clipboard", "CutClick")
        .item("Copy1", "&Copy", "Ctrl+C", "Copy highlighted block to clipboard", "CopyClick")
        .item("Paste1", "&Paste", "Ctrl+V", "Paste clipboard text contents", "PasteClick")
        .hidden("deletenormal1", "(delete)", "Del", "deletenormal1Click", 0, "(must be first)")
        .item("Delete1", "&Delete", "Del", "Delete highlighted block", "Delete1Click", 0, ShownOnly)
        .sep("N9")
        .item("SelectAll1", "Select &All", "Ctrl+A", "Highlight entire file", "SelectAll1Click")
        .item("Macro1", "&Macro...", "F9",
              "Edit, copy, or insert a text macro [Shift (edit)] [Ctrl+Alt+A..Z (insert)]", "Macro1Click")
        .hidden("editmacro1", "(edit macro)", "Shift+F9", "EditMacroDo")
        .sub("Clipboard1", "Spi&ke", "Additive clipboard functions")
        .item("AddCopy1", "&Copy", "Shift+Ctrl+Del", "Copy to Tabquill's additive clipboard", "AddCopy1Click")
        .item("AddPaste1", "&Paste", "Shift+Ctrl+Ins", "Paste from Tabquill's additive clipboard", "AddPaste1Click")
        .item("AddClear1", "C&lear", "Shift+Ctrl+Return", "Clear Tabquill's additive clipboard", "AddClear1Click")
        .end()
        .sub("DateTime1", "&Insert", "Insert date or time")
        .item("Date1", "Short &Date", "Ctrl+D", "Insert short date into text", "Date1Click")
        .item("Date2", "Long D&ate", "Shift+Ctrl+D", "Insert long date into text", "Date2Click")
        .item("Time1", "Short &Time", "Ctrl+T", "Insert short time into text", "Time1Click")
        .item("Time2", "Long T&ime", "Shift+Ctrl+T", "Insert long time into text", "Time2Click")
        .end()
        .sub("Case1", "Ca&se", "Change case")
        .item("Uppercase1", "&Upper", "Shift+Ctrl+U", "Uppercase highlighted block or entire file", "CaseClick", 1)
        .item("Lowercase1", "&Lower", "Shift+Ctrl+L", "Lowercase highlighted block or entire file", "CaseClick", 2)
        .item("WordCase1", "&Word", "", "Uppercase word beginnings in highlighted block or entire file", "CaseClick", 3)
        .item("ReverseCase1", "&Reverse", "", "Reverse case in highlighted block or entire file", "CaseClick", 4)
        .end()
        .sub("Shift1", "&Lines", "Indent/outdent lines")
        .item("shiftleft1", "Shift &Left", "Shift+Ctrl+[", "Shift highlighted lines to the left", "IndentUndentClick", 1)
        .item("shiftright1", "Shift &Right", "Shift+Ctrl+]", "Shift highlighted lines to the right", "IndentUndentClick", 2)
        .item("ShiftType", "Use &Tabs", "", "Shift lines by inserting a tab instead of space(s)", "ShiftTypeClick", 0, Checkable)
        .item("ShiftSize", "&Amount", "", "Number of spaces to shift lines", "ShiftSizeClick")
        .sep("N8")
        .item("Sort1", "&Sort", "Shift+Ctrl+S", "Sort lines in highlighted block", "Sort1Click")
        .item("Remove1", "&Join", "Shift+Ctrl+J", "Remove line endings from inside highlighted would-be paragraphs", "Remove1Click")
        .end()
        .sep("N11")
        .item("Find1", "&Find...", "Ctrl+F", "Find text [F4]", "Find1Click")
        .hidden("find2", "(find)", "F4", "Find1Click")
        .item("FindNext1", "Find &Next", "F3", "Find next text", "FindNext1Click")
        .item("Replace1", "R&eplace...", "Ctrl+H", "Find and replace text [Ctrl+R]", "Replace1Click")
        .hidden("replace2", "(replace)", "Ctrl+R", "Replace1Click")
        .item("FindInAllTabs1", "Find in All Ta&bs...", "Shift+Ctrl+F", "Find text in every tab and list the matches",
              "FindInAllTabs1Click")
        .sep("N5")
        .item("GoTo1", "&Go To...", "Ctrl+G", "Go to line number or line starting with text [F5]", "GoTo1Click")
        // goto2 carries F5 for Go To.
        .hidden("goto2", "(goto)", "F5", "goto2Click")
        .item("GoToNext1", "G&o To Next", "Alt+F3", "Go to next line starting with text", "GoToNext1Click")
        .sub("hidden1", "(hidden)", "", Invisible)
        .hidden("PageBreak1", "(pb)", "Ctrl+Return", "PageBreak1Click")
        .hidden("Last1", "(last)", "F6", "Last1Click", 0, "Go to last accessed tab [Ctrl+Tab]")
        .hidden("Last2", "(last)", "Ctrl+Tab", "Last1Click")
        .hidden("nil1", "(nil)", "Shift+Tab", "NilClick")
        .hidden("nil2", "(nil2)", "Shift+Ctrl+Tab", "NilClick")
        .hidden("moveup1", "(scroll up)", "Ctrl+Up", "moveup1Click")
        .hidden("movedown1", "(scroll down)", "Ctrl+Down", "movedown1Click")
        .hidden("prevpara1", "(prev para)", "Ctrl+PgUp", "prevpara1Click")
        .hidden("nextpara1", "(next para)", "Ctrl+PgDown", "nextpara1Click")
        // Tag 1: by paragraphs whatever Lazy Page Keys says.
        .hidden("prevpara2", "(prev para)", "Alt+Up", "prevpara1Click", 1)
        .hidden("nextpara2", "(next para)", "Alt+Down", "nextpara1Click", 1);
    for (int n = 1; n <= 8; ++n) {
        const QByteArray name = "m" + QByteArray::number(n) + "1";
        const QByteArray caption = "m" + QByteArray::number(n);
        const QByteArray key = "Alt+" + QByteArray::number(n);
        t.hidden(name.constData(), caption.constData(), key.constData(), "GotoTab", n - 1);
    }
    for (int n = 1; n <= 26; ++n) {
        const QByteArray name = "qmac" + QByteArray::number(n);
        const QByteArray key = QByteArray("Ctrl+Alt+") + char('A' + n - 1);
        t.hidden(name.constData(), "qmac", key.constData(), "RunQMacroClick", n);
    }
    t.end();
}

void quickMenu(Table& t)
{
    t.top("Quick1", "&Quick")
        .item("QuickAdd1", "&Insert {}", "", "Insert file name on Quick menu", "QuickAdd1Click")
        .sep("N15")
        .sub("SystemFiles1", "&System Files", "Quick load system files")
        .item("AUTOEXECBAT1", "", "", " ", "RunExtraClick", 21)
        .item("CONFIGSYS1", "", "", " ", "RunExtraClick", 22)
        .item("WININI1", "", "", " ", "RunExtraClick", 23)
        .item("SYSTEMINI1", "", "", " ", "RunExtraClick", 24)
        .item("PROTOCOLINI1", "", "", " ", "RunExtraClick", 25, StartsHidden)
        .end()
        .sep("sepQuick1");
    for (int n = 1; n <= 20; ++n) {
        const QByteArray name = "Run" + QByteArray::number(n);
        const QByteArray caption = QByteArray::number(n);
        t.item(name.constData(), caption.constData(), "", " ", "RunExtraClick", n, StartsHidden);
    }
}

void optionsMenu(Table& t)
{
    t.top("Options1", "&Options")
        .item("AutoIndent1", "&Auto Indent", "Ctrl+Q", "Toggle this file's auto indent mode", "AutoIndent1Click", 0, Checkable)
        .item("Wordwrap1", "&Word Wrap", "Ctrl+W", "Toggle this file's wrap text to window mode [F2]", "Wordwrap1Click", 0, Checkable)
        .hidden("wordwrap2", "(wordwrap)", "F2", "Wordwrap1Click")
        .item("ColumnWrap1", "&Paper Wrap", "Ctrl+E", "Toggle this file's wrap text to paper width mode", "ColumnWrap1Click", 0, Checkable)
        .sep("sepFont")
        .item("SetFont1", "&Font...", "", "Change file's font", "SetFont1Click")
        .item("AllBold1", "&Bold", "Ctrl+B", "", "bold1Click", 0, Checkable)
        .item("AllItalic1", "&Italic", "Ctrl+I", "", "italic1Click", 0, Checkable)
        .item("ResetFont1", "Re&set Font", "", "Reset file's font to default", "ResetFont1Click")
        // The size arrows' steps from the keyboard; Ctrl+0 stays "go to marker 0".
        .hidden("zoomin1", "(zoom in)", "Ctrl+=", "ZoomInClick")
        .hidden("zoomin2", "(zoom in)", "Ctrl++", "ZoomInClick")
        .hidden("zoomout1", "(zoom out)", "Ctrl+-", "ZoomOutClick")
        .sep("N21")
        .item("LeftMargin1", "&Left Margin...", "", "File's left margin", "LeftMargin1Click")
        .item("RightMargin1", "&Right Margin...", "", "File's right margin", "RightMargin1Click")
        .item("TabSize1", "&Tab Size...", "", "File's tab size", "TabSize1Click")
        .sep("N10")
        .sub("NewFileDefaults1", "&New File Defaults", "Defaults for new files")
        .item("SetDefaultFont1", "&Font...", "", "Define default file font", "SetDefaultFont1Click")
        .sep("N12")
        .item("DefaultLeftMargin1", "&Left Margin...", "", "Define default left margin", "DefaultLeftMargin1Click")
        .item("DefaultRightMargin1", "&Right Margin...", "", "Define default right margin", "DefaultRightMargin1Click")
        .item("DefaultTabSize1", "&Tab Size...", "", "Define default tab size", "DefaultTabSize1Click")
        .sep("N2")
        .item("ClearFileInfo1", "&Clear File Setups...", "", "Clear previously loaded files' setup info from INI file", "ClearFileInfo1Click")
        .end()
        .sub("Global1", "&Global Defaults", "Defaults for all files")
        .item("ToolBar1", "&Toolbar", "", "Toggle toolbar display", "ToolBar1Click", 0, Checkable)
        .item("StatBar1", "&Status Bar", "", "Toggle status bar display", "Statbar1Click", 0, Checkable)
        .item("LargeButtons1", "Large &Buttons", "", "Toggle use of large toolbar buttons", "LargeButtons1Click", 0, Checkable)
        .item("HelpHints1", "Help &Hints", "", "Toggle button and menu hints display", "HelpHints1Click", 0, Checkable)
        .item("LazyKeys1", "Lazy Page &Keys", "", "Toggle use of lazy PgUp/PgDn keys", "LazyKeys1Click", 0, Checkable)
        .item("RealTabs1", "&Real Tabs", "", "Toggle real tabs (versus tabs filled with spaces)", "RealTabs1Click", 0, Checkable)
        .item("TrimLineEnds1", "Trim &Line Ends", "", "Toggle trim spaces from line ends when loading files", "TrimLineEnds1Click", 0, Checkable)
        .item("AllDocumentsUseDefaultFont1", "Own File &Fonts", "", "Toggle use of individual file fonts", "AllDocumentsUseDefaultFont1Click", 0, Checkable)
        .item("Workspace1", "Use &Workspace", "", "Save and restore workspace when quitting/starting", "Workspace1Click", 0, Checkable)
        .item("HighlightMatches1", "Highlight &Matches", "", "Toggle marking and counting the matches of a find", "HighlightMatches1Click", 0, Checkable)
        .sep("N16")
        .item("DefaultSaveAs1", "Save As &Directory...", "", "Define default save as directory for new files", "DefaultSaveAs1Click")
        .item("FileFilters1", "File &Open Filters...", "", "Define available file dialog filters", "FileFilters1Click")
        .end()
        // Linux window managers take no items from programs, so the topmost
        // switch stands at the end of the Options menu, beside the line numbers.
        .sep("sepAlwaysOnTop")
        .item("LineNumbers1", "Line N&umbers", "", "Toggle line numbers display", "LineNumbers1Click", 0, Checkable)
        .item("AlwaysOnTop1", "Always &On Top", "", "Keep this window above the others", "AlwaysOnTopClick", 0, Checkable);
}

void helpMenu(Table& t)
{
    t.top("Help1", "&Help")
        .item("Notes1", "&Notes", "F1", "Tabquill notes", "Notes1Click")
        .item("About1", "&About", "", "About Tabquill", "About1Click");
}

std::vector<Row> buildMainMenu()
{
    Table t;
    fileMenu(t);
    editMenu(t);
    quickMenu(t);
    optionsMenu(t);
    helpMenu(t);
    return std::move(t.rows);
}

std::vector<Row> buildEditorPopup()
{
    Table t;
    t.depth = 0;
    t.item("New2", "C&lose", "", "Close file and/or start new one", "New1Click")
        .sep("N3")
        .item("Undo3", "&Undo", "", "Undo last edit (multiple) [Alt+Bksp]", "Undo1Click")
        .sep("N4")
        .item("Cut3", "Cu&t", "", "Cut highlighted block to clipboard", "CutClick")
        .item("Copy3", "&Copy", "", "Copy highlighted block to clipboard", "CopyClick")
        .item("Paste3", "&Paste", "", "Paste clipboard text contents", "PasteClick")
        .item("Delete3", "&Delete", "", "Delete highlighted block", "Delete1Click")
        .sep("N6")
        .item("SelectAll2", "Select &All", "", "Highlight entire file", "SelectAll1Click")
        .sep("N13")
        .sub("MoveTo1", "&Move To", "Move this file to another empty tab");
    for (int n = 1; n <= 8; ++n) {
        const QByteArray name = "tab" + QByteArray::number(n);
        t.item(name.constData(), "tab", "", " ", "MoveToClick", n);
    }
    return std::move(t.rows);
}

std::vector<Row> buildToolbarPopup()
{
    Table t;
    t.depth = 0;
    t.item("LargeButtons2", "Large &Buttons", "", "Toggle use of large toolbar buttons", "LargeButtons1Click", 0, Checkable)
        .item("HelpHints2", "Help &Hints", "", "Toggle button and menu hints display", "HelpHints1Click", 0, Checkable);
    return std::move(t.rows);
}

std::vector<Row> buildMacroPopup()
{
    Table t;
    t.depth = 0;
    t.item("TextMacro1", "Edit Text Macros", "", "Edit any/all text macros", "RunMacroClick", 0);
    for (int n = 1; n <= 26; ++n) {
        const QByteArray name = "mac" + QByteArray::number(n);
        t.item(name.constData(), "mac", "", "Shift+Select=edit macro  Ctrl+Select=copy macro to clipboard",
               "RunMacroClick", n, (n == 9 || n == 18) ? NewColumn : None);
    }
    return std::move(t.rows);
}

}

std::span<const Row> mainMenuRows()
{
    static const std::vector<Row> rows = buildMainMenu();
    return rows;
}

std::span<const Row> editorPopupRows()
{
    static const std::vector<Row> rows = buildEditorPopup();
    return rows;
}

std::span<const Row> toolbarPopupRows()
{
    static const std::vector<Row> rows = buildToolbarPopup();
    return rows;
}

std::span<const Row> macroPopupRows()
{
    static const std::vector<Row> rows = buildMacroPopup();
    return rows;
}

}
