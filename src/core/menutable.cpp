// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/menutable.h"

#include "core/commandnames.h"

#include <QCoreApplication>

#include <vector>

namespace menu {
namespace {

// Separators and top-level menus carry one blank as hint, so highlighting
// them clears the hint panel.
const QString blank = QStringLiteral(" ");

// Collects menu rows through chained calls, each returning the table itself. The list is flat: a
// row holds only its depth, and MenuBuilder::buildItems gets the nesting back from the rise and
// fall of that number, so rows have to be added in the order they are shown. For example
// Clipboard1 stands at depth 1, its item AddCopy1 at 2 and DateTime1, which follows end(), at 1
// again.
struct Table {
    std::vector<Row> rows;
    // The depth the next row gets: 0 in a fresh table, as popups need it, and 1 right after top().
    int depth = 0;

    // Opens a menu of the menu bar. The depth is set, not counted up, so the new menu gets the
    // right depth even when a submenu before it was left open.
    Table& top(const char* name, const char* caption)
    {
        // Filled by position: depth, name, caption, shortcut, hint, tag, handler, flags. A change
        // to the order of Row's members has to be followed here and in the other pushes.
        rows.push_back({0, name, caption, {}, blank, 0, {}, Submenu});
        depth = 1;
        return *this;
    }
    // A handler that commandnames.h does not list stops the build.
    Table& item(const char* name, const char* caption, const char* shortcut, const char* hint,
                CommandName handler, int tag = 0, unsigned flags = None)
    {
        // The handler is kept as text and several rows may share one; their tags then differ, as
        // with the four CaseClick items.
        rows.push_back({depth, name, caption, shortcut, hint, tag, handler.text(), flags});
        return *this;
    }
    // An item that is there for its key alone. A row has room for one shortcut, so a command with
    // a second key gets one of these beside its visible item, as Undo2 does with Alt+Backspace for
    // Undo1. The captions in parentheses are never shown and therefore not marked for translation.
    Table& hidden(const char* name, const char* caption, const char* shortcut, CommandName handler,
                  int tag = 0, const char* hint = "")
    {
        return item(name, caption, shortcut, hint, handler, tag, Invisible);
    }
    // Separators have names as well: MenuBuilder files them like items, so that one can be looked
    // up and shown or hidden later, such as sepRecent, which starts hidden.
    Table& sep(const char* name, unsigned flags = None)
    {
        rows.push_back({depth, name, {}, {}, blank, 0, {}, Separator | flags});
        return *this;
    }
    // The submenu's own row keeps the outer depth; only the rows after it go one deeper, until
    // end().
    Table& sub(const char* name, const char* caption, const char* hint, unsigned flags = None)
    {
        rows.push_back({depth, name, caption, {}, hint, 0, {}, Submenu | flags});
        ++depth;
        return *this;
    }
    // Adds no row: the lower depth of the next row is what closes the submenu. A submenu that is
    // the last thing in its table can do without it, as MoveTo1 does.
    Table& end()
    {
        --depth;
        return *this;
    }
};

// The menus' captions and hints are marked for the "Menu" catalogue context
// here and translated where they are shown (menu::translated).
class MenuTable {
    // lupdate files the marked strings of this class under the name given here, and translated()
    // looks them up under the same "Menu". Change both together, or the texts stay untranslated.
    Q_DECLARE_TR_FUNCTIONS(Menu)

public:
    // Each of these four starts a table of its own and gives its rows away; the functions at the
    // end of the file keep them.
    static std::vector<Row> buildMainMenu();
    static std::vector<Row> buildEditorPopup();
    static std::vector<Row> buildToolbarPopup();
    static std::vector<Row> buildMacroPopup();

private:
    // These five append to the table they are given, so that buildMainMenu gets one list for the
    // whole bar.
    static void fileMenu(Table& t);
    static void editMenu(Table& t);
    static void quickMenu(Table& t);
    static void optionsMenu(Table& t);
    static void helpMenu(Table& t);
};

// The Close item shows no shortcut; Ctrl+F4 comes from the hidden New3, which has the same
// handler. What depends on the moment starts hidden: the recovery item, the recent files and the
// separator above them.
void MenuTable::fileMenu(Table& t)
{
    t.top("File1", QT_TR_NOOP("&File"))
        .item("Open1", QT_TR_NOOP("&Open..."), "Ctrl+O", QT_TR_NOOP("Open existing file(s)"), "Open1Click")
        .item("Update1", QT_TR_NOOP("&Update"), "Ctrl+U",
              QT_TR_NOOP("Reload file and return to current position"), "sbUpdateClick")
        .item("New1", QT_TR_NOOP("C&lose"), "", QT_TR_NOOP("Close file and/or start new one"), "New1Click")
        .hidden("New3", "(close)", "Ctrl+F4", "New1Click")
        .item("CloseAll1", QT_TR_NOOP("&Close All"), "",
              QT_TR_NOOP("Close all open files and start new ones"), "CloseAll1Click")
        .sep("sepSave")
        .item("Save1", QT_TR_NOOP("&Save"), "Ctrl+S", QT_TR_NOOP("Save file"), "Save1Click")
        .item("Backup1", QT_TR_NOOP("Save &Backed Up"), "",
              QT_TR_NOOP("Backup disk copy of file and then save it"), "Backup1Click")
        .item("SaveAs1", QT_TR_NOOP("Save &As..."), "", QT_TR_NOOP("Save file to new name"), "SaveAs1Click")
        .item("SaveAll1", QT_TR_NOOP("Sa&ve All"), "", QT_TR_NOOP("Save all unsaved files"), "SaveAll1Click")
        .sep("sepPrint")
        .item("Print1", QT_TR_NOOP("&Print..."), "Ctrl+P", QT_TR_NOOP("Print file or highlighted block"), "Print1Click")
        .item("PrintSetup1", QT_TR_NOOP("Prin&t Setup..."), "", QT_TR_NOOP("Setup printer"), "PrintSetup1Click")
        .item("DeleteThisFile", QT_TR_NOOP("&Delete..."), "",
              QT_TR_NOOP("Delete existing file(s)"), "DeleteThisFileClick")
        // Shown only while unsaved changes of a run that did not end normally wait to be recovered.
        .item("RecoverUnsavedChanges1", QT_TR_NOOP("&Recover Unsaved Changes..."), "",
              QT_TR_NOOP("Recover the unsaved changes kept for later"), "RecoverUnsavedChanges1Click", 0, StartsHidden)
        .sep("sepRecent", StartsHidden);
    // Eight slots, rec1 to rec8, share RecentXClick and differ in their tags 1 to 8. They exist
    // from the start and are hidden together with sepRecent, so a list of any length up to eight
    // needs no new rows.
    for (int n = 1; n <= 8; ++n) {
        // These bytes live for one pass of the loop only, so the row has to hold a copy of its
        // own.
        const QByteArray name = "rec" + QByteArray::number(n);
        t.item(name.constData(), "rec", "", " ", "RecentXClick", n, StartsHidden);
    }
    // Added after the slots, so that Exit stays last however many of them are visible.
    t.sep("N7").item("Exit1", QT_TR_NOOP("E&xit"), "", QT_TR_NOOP("Quit Tabquill"), "Close1Click");
}

// Holds four visible submenus and a fifth, hidden1, that only gathers keys. Shared handlers get
// their choice from the tag: CaseClick 1 to 4 for upper, lower, word and reverse case,
// IndentUndentClick 1 for left and 2 for right, and the paragraph commands 1 for the Alt keys
// against 0 for the Ctrl keys.
void MenuTable::editMenu(Table& t)
{
    // deletenormal1 and Delete1 belong together. Both name Del, but only the hidden deletenormal1
    // registers it; Delete1 is ShownOnly and just displays it. The key therefore runs
    // deletenormal1Click, while choosing the menu item runs Delete1Click. AddClear1 and PageBreak1
    // have shortcuts ending in Return, so makeAction gives them the keypad's Enter too. The chain
    // ends with hidden1 still open, for the loops below.
    t.top("Edit1", QT_TR_NOOP("&Edit"))
        .item("Undo1", QT_TR_NOOP("&Undo"), "Ctrl+Z", QT_TR_NOOP("Undo last edit (multiple) [Alt+Bksp]"), "Undo1Click")
        .hidden("Undo2", "(undo)", "Alt+Backspace", "Undo1Click")
        .item("Redo1", QT_TR_NOOP("&Redo"), "Shift+Ctrl+Z",
              QT_TR_NOOP("Redo last undo (multiple) [Shift+Alt+Bksp]"), "Redo1Click")
        .hidden("redo2", "(redo)", "Shift+Alt+Backspace", "Redo1Click")
        .sep("N1")
        .item("Cut1", QT_TR_NOOP("Cu&t"), "Ctrl+X", QT_TR_NOOP("Cut highlighted block to clipboard"), "CutClick")
        .item("Copy1", QT_TR_NOOP("&Copy"), "Ctrl+C", QT_TR_NOOP("Copy highlighted block to clipboard"), "CopyClick")
        .item("Paste1", QT_TR_NOOP("&Paste"), "Ctrl+V", QT_TR_NOOP("Paste clipboard text contents"), "PasteClick")
        .hidden("deletenormal1", "(delete)", "Del", "deletenormal1Click", 0, "(must be first)")
        .item("Delete1", QT_TR_NOOP("&Delete"), "Del",
              QT_TR_NOOP("Delete highlighted block"), "Delete1Click", 0, ShownOnly)
        .sep("N9")
        .item("SelectAll1", QT_TR_NOOP("Select &All"), "Ctrl+A", QT_TR_NOOP("Highlight entire file"), "SelectAll1Click")
        .item("Macro1", QT_TR_NOOP("&Macro..."), "F9",
              QT_TR_NOOP("Edit, copy, or insert a text macro [Shift (edit)] [Ctrl+Alt+A..Z (insert)]"), "Macro1Click")
        .hidden("editmacro1", "(edit macro)", "Shift+F9", "EditMacroDo")
        .sub("Clipboard1", QT_TR_NOOP("Spi&ke"), QT_TR_NOOP("Additive clipboard functions"))
        .item("AddCopy1", QT_TR_NOOP("&Copy"), "Shift+Ctrl+Del",
              QT_TR_NOOP("Copy to Tabquill's additive clipboard"), "AddCopy1Click")
        .item("AddPaste1", QT_TR_NOOP("&Paste"), "Shift+Ctrl+Ins",
              QT_TR_NOOP("Paste from Tabquill's additive clipboard"), "AddPaste1Click")
        .item("AddClear1", QT_TR_NOOP("C&lear"), "Shift+Ctrl+Return",
              QT_TR_NOOP("Clear Tabquill's additive clipboard"), "AddClear1Click")
        .end()
        .sub("DateTime1", QT_TR_NOOP("&Insert"), QT_TR_NOOP("Insert date or time"))
        .item("Date1", QT_TR_NOOP("Short &Date"), "Ctrl+D", QT_TR_NOOP("Insert short date into text"), "Date1Click")
        .item("Date2", QT_TR_NOOP("Long D&ate"), "Shift+Ctrl+D", QT_TR_NOOP("Insert long date into text"), "Date2Click")
        .item("Time1", QT_TR_NOOP("Short &Time"), "Ctrl+T", QT_TR_NOOP("Insert short time into text"), "Time1Click")
        .item("Time2", QT_TR_NOOP("Long T&ime"), "Shift+Ctrl+T", QT_TR_NOOP("Insert long time into text"), "Time2Click")
        .end()
        .sub("Case1", QT_TR_NOOP("Ca&se"), QT_TR_NOOP("Change case"))
        .item("Uppercase1", QT_TR_NOOP("&Upper"), "Shift+Ctrl+U",
              QT_TR_NOOP("Uppercase highlighted block or entire file"), "CaseClick", 1)
        .item("Lowercase1", QT_TR_NOOP("&Lower"), "Shift+Ctrl+L",
              QT_TR_NOOP("Lowercase highlighted block or entire file"), "CaseClick", 2)
        .item("WordCase1", QT_TR_NOOP("&Word"), "",
              QT_TR_NOOP("Uppercase word beginnings in highlighted block or entire file"), "CaseClick", 3)
        .item("ReverseCase1", QT_TR_NOOP("&Reverse"), "",
              QT_TR_NOOP("Reverse case in highlighted block or entire file"), "CaseClick", 4)
        .end()
        .sub("Shift1", QT_TR_NOOP("&Lines"), QT_TR_NOOP("Indent/outdent lines"))
        .item("shiftleft1", QT_TR_NOOP("Shift &Left"), "Shift+Ctrl+[",
              QT_TR_NOOP("Shift highlighted lines to the left"), "IndentUndentClick", 1)
        .item("shiftright1", QT_TR_NOOP("Shift &Right"), "Shift+Ctrl+]",
              QT_TR_NOOP("Shift highlighted lines to the right"), "IndentUndentClick", 2)
        .item("ShiftType", QT_TR_NOOP("Use &Tabs"), "",
              QT_TR_NOOP("Shift lines by inserting a tab instead of space(s)"), "ShiftTypeClick", 0, Checkable)
        .item("ShiftSize", QT_TR_NOOP("&Amount"), "", QT_TR_NOOP("Number of spaces to shift lines"), "ShiftSizeClick")
        .sep("N8")
        .item("Sort1", QT_TR_NOOP("&Sort"), "Shift+Ctrl+S", QT_TR_NOOP("Sort lines in highlighted block"), "Sort1Click")
        .item("Remove1", QT_TR_NOOP("&Join"), "Shift+Ctrl+J",
              QT_TR_NOOP("Remove line endings from inside highlighted would-be paragraphs"), "Remove1Click")
        .end()
        .sep("N11")
        .item("Find1", QT_TR_NOOP("&Find..."), "Ctrl+F", QT_TR_NOOP("Find text [F4]"), "Find1Click")
        .hidden("find2", "(find)", "F4", "Find1Click")
        .item("FindNext1", QT_TR_NOOP("Find &Next"), "F3", QT_TR_NOOP("Find next text"), "FindNext1Click")
        .item("Replace1", QT_TR_NOOP("R&eplace..."), "Ctrl+H",
              QT_TR_NOOP("Find and replace text [Ctrl+R]"), "Replace1Click")
        .hidden("replace2", "(replace)", "Ctrl+R", "Replace1Click")
        .item("FindInAllTabs1", QT_TR_NOOP("Find in All Ta&bs..."), "Shift+Ctrl+F",
              QT_TR_NOOP("Find text in every tab and list the matches"),
              "FindInAllTabs1Click")
        .sep("N5")
        .item("GoTo1", QT_TR_NOOP("&Go To..."), "Ctrl+G",
              QT_TR_NOOP("Go to line number or line starting with text [F5]"), "GoTo1Click")
        // goto2 carries F5 for Go To.
        .hidden("goto2", "(goto)", "F5", "goto2Click")
        .item("GoToNext1", QT_TR_NOOP("G&o To Next"), "Alt+F3",
              QT_TR_NOOP("Go to next line starting with text"), "GoToNext1Click")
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
    // Alt+1 to Alt+8 reach GotoTab with the tags 0 to 7: the tag counts from zero, while the key
    // and the name count from one. For n = 3 the row is m31 with Alt+3 and tag 2.
    for (int n = 1; n <= 8; ++n) {
        const QByteArray name = "m" + QByteArray::number(n) + "1";
        const QByteArray caption = "m" + QByteArray::number(n);
        const QByteArray key = "Alt+" + QByteArray::number(n);
        t.hidden(name.constData(), caption.constData(), key.constData(), "GotoTab", n - 1);
    }
    // Ctrl+Alt+A to Ctrl+Alt+Z, one row for each letter. The tags 1 to 26 are the same numbers
    // that mac1 to mac26 carry in the macro popup, so keep the two loops in step.
    for (int n = 1; n <= 26; ++n) {
        const QByteArray name = "qmac" + QByteArray::number(n);
        // The sum is an int; the cast makes it one character again, so n = 3 gives "Ctrl+Alt+C".
        const QByteArray key = QByteArray("Ctrl+Alt+") + char('A' + n - 1);
        t.hidden(name.constData(), "qmac", key.constData(), "RunQMacroClick", n);
    }
    // Closes hidden1 only after both loops have put their rows into it. A visible item for the
    // Edit menu has to go before hidden1 or after this call, because everything inside hidden1 is
    // kept out of the menus.
    t.end();
}

// RunExtraClick serves both groups of this menu: the tags 1 to 20 belong to Run1 to Run20, and 21
// to 25 to the system files. The ranges meet without a gap, so a longer loop below would give two
// items the same tag.
void MenuTable::quickMenu(Table& t)
{
    // The system file items have no caption in the table. translated() hands an empty text
    // straight back, so their actions are created without one.
    t.top("Quick1", QT_TR_NOOP("&Quick"))
        .item("QuickAdd1", QT_TR_NOOP("&Insert {}"), "", QT_TR_NOOP("Insert file name on Quick menu"), "QuickAdd1Click")
        .sep("N15")
        .sub("SystemFiles1", QT_TR_NOOP("&System Files"), QT_TR_NOOP("Quick load system files"))
        .item("AUTOEXECBAT1", "", "", " ", "RunExtraClick", 21)
        .item("CONFIGSYS1", "", "", " ", "RunExtraClick", 22)
        .item("WININI1", "", "", " ", "RunExtraClick", 23)
        .item("SYSTEMINI1", "", "", " ", "RunExtraClick", 24)
        .item("PROTOCOLINI1", "", "", " ", "RunExtraClick", 25, StartsHidden)
        .end()
        .sep("sepQuick1");
    // The table is built once and does not grow, so all twenty items exist from the start and are
    // hidden until needed. Each has its plain number as caption, which is not marked for
    // translation.
    for (int n = 1; n <= 20; ++n) {
        const QByteArray name = "Run" + QByteArray::number(n);
        const QByteArray caption = QByteArray::number(n);
        t.item(name.constData(), caption.constData(), "", " ", "RunExtraClick", n, StartsHidden);
    }
}

// Items for the current file come first, then one submenu for new files and one for all files,
// each closed by its own end(). Items that are switched on and off carry Checkable, which
// makeAction also uses to have their changes announced. The hidden wordwrap2 goes without it: it
// is an action of its own and would keep a check mark apart from Wordwrap1.
void MenuTable::optionsMenu(Table& t)
{
    // Enlarging has two keys, Ctrl+= and Ctrl++, hence the two rows zoomin1 and zoomin2 with one
    // handler. An item's name and its handler's name are independent: StatBar1 runs Statbar1Click,
    // and AlwaysOnTop1 runs AlwaysOnTopClick. Take the handler's spelling from commandnames.h, not
    // from the item.
    t.top("Options1", QT_TR_NOOP("&Options"))
        .item("AutoIndent1", QT_TR_NOOP("&Auto Indent"), "Ctrl+Q",
              QT_TR_NOOP("Toggle this file's auto indent mode"), "AutoIndent1Click", 0, Checkable)
        .item("Wordwrap1", QT_TR_NOOP("&Word Wrap"), "Ctrl+W",
              QT_TR_NOOP("Toggle this file's wrap text to window mode [F2]"), "Wordwrap1Click", 0, Checkable)
        .hidden("wordwrap2", "(wordwrap)", "F2", "Wordwrap1Click")
        .item("ColumnWrap1", QT_TR_NOOP("&Paper Wrap"), "Ctrl+E",
              QT_TR_NOOP("Toggle this file's wrap text to paper width mode"), "ColumnWrap1Click", 0, Checkable)
        .sep("sepFont")
        .item("SetFont1", QT_TR_NOOP("&Font..."), "", QT_TR_NOOP("Change file's font"), "SetFont1Click")
        .item("AllBold1", QT_TR_NOOP("&Bold"), "Ctrl+B", "", "bold1Click", 0, Checkable)
        .item("AllItalic1", QT_TR_NOOP("&Italic"), "Ctrl+I", "", "italic1Click", 0, Checkable)
        .item("ResetFont1", QT_TR_NOOP("Re&set Font"), "",
              QT_TR_NOOP("Reset file's font to default"), "ResetFont1Click")
        // The size arrows' steps from the keyboard; Ctrl+0 stays "go to marker 0".
        .hidden("zoomin1", "(zoom in)", "Ctrl+=", "ZoomInClick")
        .hidden("zoomin2", "(zoom in)", "Ctrl++", "ZoomInClick")
        .hidden("zoomout1", "(zoom out)", "Ctrl+-", "ZoomOutClick")
        .sep("N21")
        .item("LeftMargin1", QT_TR_NOOP("&Left Margin..."), "", QT_TR_NOOP("File's left margin"), "LeftMargin1Click")
        .item("RightMargin1", QT_TR_NOOP("&Right Margin..."), "",
              QT_TR_NOOP("File's right margin"), "RightMargin1Click")
        .item("TabSize1", QT_TR_NOOP("&Tab Size..."), "", QT_TR_NOOP("File's tab size"), "TabSize1Click")
        .sep("N10")
        .sub("NewFileDefaults1", QT_TR_NOOP("&New File Defaults"), QT_TR_NOOP("Defaults for new files"))
        .item("SetDefaultFont1", QT_TR_NOOP("&Font..."), "",
              QT_TR_NOOP("Define default file font"), "SetDefaultFont1Click")
        .sep("N12")
        .item("DefaultLeftMargin1", QT_TR_NOOP("&Left Margin..."), "",
              QT_TR_NOOP("Define default left margin"), "DefaultLeftMargin1Click")
        .item("DefaultRightMargin1", QT_TR_NOOP("&Right Margin..."), "",
              QT_TR_NOOP("Define default right margin"), "DefaultRightMargin1Click")
        .item("DefaultTabSize1", QT_TR_NOOP("&Tab Size..."), "",
              QT_TR_NOOP("Define default tab size"), "DefaultTabSize1Click")
        .sep("N2")
        .item("ClearFileInfo1", QT_TR_NOOP("&Clear File Setups..."), "",
              QT_TR_NOOP("Clear previously loaded files' setup info from INI file"), "ClearFileInfo1Click")
        .end()
        .sub("Global1", QT_TR_NOOP("&Global Defaults"), QT_TR_NOOP("Defaults for all files"))
        .item("ToolBar1", QT_TR_NOOP("&Toolbar"), "",
              QT_TR_NOOP("Toggle toolbar display"), "ToolBar1Click", 0, Checkable)
        .item("StatBar1", QT_TR_NOOP("&Status Bar"), "",
              QT_TR_NOOP("Toggle status bar display"), "Statbar1Click", 0, Checkable)
        .item("LargeButtons1", QT_TR_NOOP("Large &Buttons"), "",
              QT_TR_NOOP("Toggle use of large toolbar buttons"), "LargeButtons1Click", 0, Checkable)
        .item("HelpHints1", QT_TR_NOOP("Help &Hints"), "",
              QT_TR_NOOP("Toggle button and menu hints display"), "HelpHints1Click", 0, Checkable)
        .item("LazyKeys1", QT_TR_NOOP("Lazy Page &Keys"), "",
              QT_TR_NOOP("Toggle use of lazy PgUp/PgDn keys"), "LazyKeys1Click", 0, Checkable)
        .item("RealTabs1", QT_TR_NOOP("&Real Tabs"), "",
              QT_TR_NOOP("Toggle real tabs (versus tabs filled with spaces)"), "RealTabs1Click", 0, Checkable)
        .item("TrimLineEnds1", QT_TR_NOOP("Trim &Line Ends"), "",
              QT_TR_NOOP("Toggle trim spaces from line ends when loading files"), "TrimLineEnds1Click", 0, Checkable)
        .item("AllDocumentsUseDefaultFont1", QT_TR_NOOP("Own File &Fonts"), "",
              QT_TR_NOOP("Toggle use of individual file fonts"), "AllDocumentsUseDefaultFont1Click", 0, Checkable)
        .item("Workspace1", QT_TR_NOOP("Use &Workspace"), "",
              QT_TR_NOOP("Save and restore workspace when quitting/starting"), "Workspace1Click", 0, Checkable)
        .item("HighlightMatches1", QT_TR_NOOP("Highlight &Matches"), "",
              QT_TR_NOOP("Toggle marking and counting the matches of a find"), "HighlightMatches1Click", 0, Checkable)
        .sep("N16")
        .item("DefaultSaveAs1", QT_TR_NOOP("Save As &Directory..."), "",
              QT_TR_NOOP("Define default save as directory for new files"), "DefaultSaveAs1Click")
        .item("FileFilters1", QT_TR_NOOP("File &Open Filters..."), "",
              QT_TR_NOOP("Define available file dialog filters"), "FileFilters1Click")
        .end()
        // Linux window managers take no items from programs, so the topmost
        // switch stands at the end of the Options menu, beside the line numbers.
        .sep("sepAlwaysOnTop")
        .item("LineNumbers1", QT_TR_NOOP("Line N&umbers"), "",
              QT_TR_NOOP("Toggle line numbers display"), "LineNumbers1Click", 0, Checkable)
        .item("AlwaysOnTop1", QT_TR_NOOP("Always &On Top"), "",
              QT_TR_NOOP("Keep this window above the others"), "AlwaysOnTopClick", 0, Checkable);
}

// The last menu of the bar. It opens no submenu, so there is nothing to close.
void MenuTable::helpMenu(Table& t)
{
    t.top("Help1", QT_TR_NOOP("&Help"))
        .item("Notes1", QT_TR_NOOP("&Notes"), "F1", QT_TR_NOOP("Tabquill notes"), "Notes1Click")
        .item("About1", QT_TR_NOOP("&About"), "", QT_TR_NOOP("About Tabquill"), "About1Click");
}

// All five functions append to the same table, so the order of the calls is the order of the menus
// in the bar.
std::vector<Row> MenuTable::buildMainMenu()
{
    Table t;
    fileMenu(t);
    editMenu(t);
    quickMenu(t);
    optionsMenu(t);
    helpMenu(t);
    // rows is a member of t, not a local variable itself, so a plain return would copy the whole
    // vector; the move hands it over.
    return std::move(t.rows);
}

// Repeats commands of the File and Edit menus with the same handlers, so both ways run the same
// command. The names differ (Undo3 beside Undo1), because a builder files actions by name and a
// repeated one would replace the entry of the main menu. The shortcuts are empty, since the main
// menu's rows already register those keys.
std::vector<Row> MenuTable::buildEditorPopup()
{
    Table t;
    // buildPopup reads its rows from depth 0. top() has no place in a popup: it would add a menu
    // row and move the items to depth 1.
    t.depth = 0;
    t.item("New2", QT_TR_NOOP("C&lose"), "", QT_TR_NOOP("Close file and/or start new one"), "New1Click")
        .sep("N3")
        .item("Undo3", QT_TR_NOOP("&Undo"), "", QT_TR_NOOP("Undo last edit (multiple) [Alt+Bksp]"), "Undo1Click")
        .sep("N4")
        .item("Cut3", QT_TR_NOOP("Cu&t"), "", QT_TR_NOOP("Cut highlighted block to clipboard"), "CutClick")
        .item("Copy3", QT_TR_NOOP("&Copy"), "", QT_TR_NOOP("Copy highlighted block to clipboard"), "CopyClick")
        .item("Paste3", QT_TR_NOOP("&Paste"), "", QT_TR_NOOP("Paste clipboard text contents"), "PasteClick")
        .item("Delete3", QT_TR_NOOP("&Delete"), "", QT_TR_NOOP("Delete highlighted block"), "Delete1Click")
        .sep("N6")
        .item("SelectAll2", QT_TR_NOOP("Select &All"), "", QT_TR_NOOP("Highlight entire file"), "SelectAll1Click")
        .sep("N13")
        .sub("MoveTo1", QT_TR_NOOP("&Move To"), QT_TR_NOOP("Move this file to another empty tab"));
    // MoveTo1 is still open, so these rows lie inside it at depth 1. Their tags count from 1 to 8,
    // unlike those of GotoTab, which count from 0 to 7.
    for (int n = 1; n <= 8; ++n) {
        const QByteArray name = "tab" + QByteArray::number(n);
        t.item(name.constData(), "tab", "", " ", "MoveToClick", n);
    }
    return std::move(t.rows);
}

// The two switches share their handlers with LargeButtons1 and HelpHints1 of the Options menu but
// become separate actions. A check mark set on one does not reach the other by itself; both have
// to be updated.
std::vector<Row> MenuTable::buildToolbarPopup()
{
    Table t;
    t.depth = 0;
    t.item("LargeButtons2", QT_TR_NOOP("Large &Buttons"), "",
           QT_TR_NOOP("Toggle use of large toolbar buttons"), "LargeButtons1Click", 0, Checkable)
        .item("HelpHints2", QT_TR_NOOP("Help &Hints"), "",
              QT_TR_NOOP("Toggle button and menu hints display"), "HelpHints1Click", 0, Checkable);
    return std::move(t.rows);
}

// RunMacroClick serves the whole popup: tag 0 is the item that opens the macros for editing, and 1
// to 26 stand for the single macros.
std::vector<Row> MenuTable::buildMacroPopup()
{
    Table t;
    t.depth = 0;
    t.item("TextMacro1", QT_TR_NOOP("Edit Text Macros"), "",
           QT_TR_NOOP("Edit any/all text macros"), "RunMacroClick", 0);
    // NewColumn at 9 and 18 splits the 27 rows evenly: TextMacro1 with mac1 to mac8, then mac9 to
    // mac17, then mac18 to mac26, nine each. Another item above the macros would need these two
    // numbers moved.
    for (int n = 1; n <= 26; ++n) {
        const QByteArray name = "mac" + QByteArray::number(n);
        t.item(name.constData(), "mac", "", QT_TR_NOOP("Shift+Select=edit macro  Ctrl+Select=copy macro to clipboard"),
               "RunMacroClick", n, (n == 9 || n == 18) ? NewColumn : None);
    }
    return std::move(t.rows);
}

}

// Looks the text up at the moment of the call and returns the source text when no translation is
// found. Menus built before a translator is installed therefore keep the English captions. An
// empty text skips the lookup, since there is nothing to find for it.
QString translated(const QString& text)
{
    return text.isEmpty() ? text : QCoreApplication::translate("Menu", text.toUtf8().constData());
}

// Built on the first call and kept unchanged until the program ends. MenuBuilder relies on that:
// it stores pointers to single rows, and these would dangle if the vector were rebuilt or grew.
std::span<const Row> mainMenuRows()
{
    static const std::vector<Row> rows = MenuTable::buildMainMenu();
    return rows;
}

// The same lifetime as the main menu's rows, but in a vector of its own, so depth 0 here means the
// popup's first level.
std::span<const Row> editorPopupRows()
{
    static const std::vector<Row> rows = MenuTable::buildEditorPopup();
    return rows;
}

// Also built once; the span given out stays valid for later calls.
std::span<const Row> toolbarPopupRows()
{
    static const std::vector<Row> rows = MenuTable::buildToolbarPopup();
    return rows;
}

// Built once like the others. The rows hold untranslated text, so keeping them does not tie the
// popup to one language.
std::span<const Row> macroPopupRows()
{
    static const std::vector<Row> rows = MenuTable::buildMacroPopup();
    return rows;
}

}
