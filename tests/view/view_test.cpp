// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/layout.h"
#include "view/refresh.h"
#include "view/statusbar.h"
#include "view/toolbar.h"

#include <gtest/gtest.h>

namespace {

// Calls the view's plain functions with made-up values and compares what they return; no window is
// built here. The StatusTexts tests cover the short panel codes and their spoken forms, and the
// Layout tests work out panel, button and band positions from widths and heights. The RefreshRules
// tests fill a DocumentState, pass it to a menu or toolbar rule and look at the result. Menu rules
// return a list of named item states, which the small helpers in front of those tests search by
// name. Such a list is a snapshot, so it has to be fetched again after the DocumentState changes.
TEST(StatusTexts, PanelsShowThePositionSizeWrapIndentAndMargins)
{
    EXPECT_EQ(view::positionPanelText(12, 5, 0), "12:5");
    // A third argument other than 0 replaces the position with its own number in brackets, though
    // line and column are still passed.
    EXPECT_EQ(view::positionPanelText(12, 5, 57), "[57]");
    EXPECT_EQ(view::wrapPanelText(false, false, 86), "");
    // With the second flag set the column is left out, so 86 does not appear.
    EXPECT_EQ(view::wrapPanelText(true, true, 86), "Wrp");
    EXPECT_EQ(view::wrapPanelText(true, false, 86), "W86");
    // Column 0 still gives a code. An empty panel is kept for wrap being off.
    EXPECT_EQ(view::wrapPanelText(true, false, 0), "W0");
    EXPECT_EQ(view::indentPanelText(true), "Ind");
    EXPECT_EQ(view::indentPanelText(false), "");
    EXPECT_EQ(view::marginsPanelText(0, 0, 8), "0:0:8");
    EXPECT_EQ(view::modifiedPanelText(true), "Mod");
    EXPECT_EQ(view::modifiedPanelText(false), "");
}

// What the panels say to a screen reader in place of their short codes.
TEST(StatusTexts, PanelsSayTheirMeaningInWords)
{
    // The texts are made while the array is built; the loop compares them afterwards. The pairs
    // with 1 and 57 cover the singular and the plural wording, and the last three show that the
    // blank in front of a path is dropped and that a lone blank counts as no file.
    const std::pair<QString, const char*> cases[] = {
        {view::positionSpoken(12, 5, 0), "Line 12, column 5"},
        {view::positionSpoken(12, 5, 1), "1 character highlighted"},
        {view::positionSpoken(12, 5, 57), "57 characters highlighted"},
        {view::modifiedSpoken(true), "Modified"},
        {view::modifiedSpoken(false), "Not modified"},
        {view::wrapSpoken(false, false, 86), "No word wrap"},
        {view::wrapSpoken(true, true, 86), "Word wrap to the window"},
        {view::wrapSpoken(true, false, 86), "Paper wrap at column 86"},
        {view::indentSpoken(true), "Auto indent"},
        {view::indentSpoken(false), "No auto indent"},
        {view::marginsSpoken(2, 3, 8), "Left margin 2, right margin 3, tab size 8"},
        {view::lastPanelSpoken(" /home/Ann/Notes.TXT"), "/home/Ann/Notes.TXT"},
        {view::lastPanelSpoken(""), "No file"},
        {view::lastPanelSpoken(" "), "No file"},
    };
    for (const auto& [spoken, expected] : cases)
        EXPECT_EQ(spoken, QString::fromUtf8(expected));
}

TEST(StatusTexts, PathPanelKeepsTheNamesCaseBehindABlank)
{
    // One blank is put in front and the letters keep their case. With the flag true the panel
    // stays empty, whatever name is passed.
    EXPECT_EQ(view::pathPanelText(false, "/home/Ann/Notes.TXT"), " /home/Ann/Notes.TXT");
    EXPECT_EQ(view::pathPanelText(true, "   1   "), "");
}

TEST(StatusTexts, HintPanelTakesNonEmptyLongHintsOnly)
{
    // A blank goes in front of the hint, so a hint of one blank comes back as two. An empty hint
    // gives no value at all, which differs from a text that blanks the panel.
    EXPECT_EQ(view::hintPanelText("Find text [F4]"), std::optional<QString>(" Find text [F4]"));
    EXPECT_EQ(view::hintPanelText(" "), std::optional<QString>("  "));   // a blank hint blanks the panel
    EXPECT_FALSE(view::hintPanelText(""));
}

TEST(StatusTexts, PaperColumnAndEffectiveValues)
{
    // The expected columns fit 960 divided by the point size, rounded down, less both margins and
    // never below 0. For 11 points with margins 2 and 3 that is 87 - 5 = 82; for 10 points with
    // margins 60 and 40 it would be -4, so 0 is expected.
    struct Case { int points, left, right, column; };
    for (const Case& c : {Case{10, 0, 0, 96}, Case{11, 2, 3, 82}, Case{12, 0, 0, 80}, Case{10, 60, 40, 0},
                          Case{96, 1, 0, 9}})
        EXPECT_EQ(view::paperWrapColumn(c.points, c.left, c.right), c.column) << c.points << " " << c.left;
    // -1 stands for "not set" and takes the default. 0 is a real setting and must not fall back to
    // 8.
    EXPECT_EQ(view::effectiveValue(-1, 8), 8);
    EXPECT_EQ(view::effectiveValue(0, 8), 0);
    EXPECT_EQ(view::effectiveValue(4, 8), 4);
}

TEST(Layout, StatusPanelsStandTwoPixelsApart)
{
    const auto places = view::statusPanelPlaces();
    // Each pair is left edge and width, and the next left edge is their sum plus 2: 0 + 80 + 2 =
    // 82, then 82 + 37 + 2 = 121. The last panel has width 0 here because its size depends on the
    // window.
    const std::array<view::PanelPlace, 6> expected{{{0, 80}, {82, 37}, {121, 44}, {167, 29}, {198, 58}, {258, 0}}};
    EXPECT_EQ(places, expected);
    // A panel wider than its standard width moves those after it; the last one takes what is left.
    EXPECT_EQ(view::fittedPanelWidth(1, 60), 80);
    // The panel at place 1 has a standard width of 80, so a text needing 60 keeps 80 and one
    // needing 97 gets 97. Places count from 1, while the arrays count from 0.
    EXPECT_EQ(view::fittedPanelWidth(1, 97), 97);
    EXPECT_EQ(view::fittedPanelWidth(5, 70), 70);
    const view::PanelWidths wider{97, 37, 44, 29, 58};
    // The first panel is 17 pixels wider than standard, so every later left edge moves by 17: 82
    // becomes 99 and 258 becomes 275.
    const std::array<view::PanelPlace, 6> moved{{{0, 97}, {99, 37}, {138, 44}, {184, 29}, {215, 58}, {275, 0}}};
    EXPECT_EQ(view::statusPanelPlaces(wider), moved);
    // The last panel gets the bar's width less its own left edge, 592 - 275 = 317.
    EXPECT_EQ(view::lastPanelWidth(592, wider), 592 - 275);
}

TEST(Layout, ToolbarGroupsOverlapByOnePixelAndStandSevenApart)
{
    const auto& table = view::toolbarControls();
    for (const bool large : {true, false}) {
        const view::Size size = view::toolbarButtonSize(large);
        // The sizes must match the 13 controls of the toolbar table, as the loop reads one table
        // entry for each place.
        std::array<int, 13> widths{};
        std::array<int, 13> groups{};
        for (int i = 0; i < 13; ++i) {
            // The last control is the size spin button, whose width does not follow the button
            // size. The groups come from the real table, so a control moved to another group there
            // fails this test.
            widths[i] = i == 12 ? view::SpinButtonWidth : size.width;
            groups[i] = table[i].group;
        }
        const auto lefts = view::toolbarLefts(widths, groups);
        const int w = size.width;
        // new, open, save | print | cut, copy, paste | find, macro | wrap, ewrap | font, size
        const std::array<int, 13> expected{
            4, 4 + w - 1, 4 + 2 * (w - 1),
            4 + 3 * w - 2 + 7,
            4 + 4 * w - 2 + 14, 4 + 5 * w - 3 + 14, 4 + 6 * w - 4 + 14,
            4 + 7 * w - 4 + 21, 4 + 8 * w - 5 + 21,
            4 + 9 * w - 5 + 28, 4 + 10 * w - 6 + 28,
            4 + 11 * w - 6 + 35, 4 + 12 * w - 7 + 35};
        EXPECT_EQ(lefts, expected) << "large " << large;
    }
    EXPECT_EQ(view::toolbarButtonSize(true), (view::Size{28, 27}));
    EXPECT_EQ(view::toolbarButtonSize(false), (view::Size{23, 22}));
}

TEST(Layout, BandsFollowToolbarStatusBarAndButtonSize)
{
    // The toolbar is 8 pixels higher than its buttons: 27 gives 35 and 22 gives 30. Hiding it
    // leaves toolbarHeight at 35 but moves the notebook to 0. Hiding the status bar turns its -21
    // into +4, so the notebook grows from 320 to 345 and the tab strip moves down from 352 to 377.
    struct Case { bool toolbar, statusbar; int buttonHeight; int toolbarHeight, notebookTop, notebookHeight, tabSetTop; };
    // Client 600 x 400, tab strip 21 high, status bar 21 high.
    const Case cases[] = {
        {true, true, 27, 35, 35, 400 - 35 - 21 - 21 - 3, 400 - 21 - 21 - 6},
        {true, true, 22, 30, 30, 400 - 30 - 21 - 21 - 3, 400 - 21 - 21 - 6},
        {false, true, 27, 35, 0, 400 - 0 - 21 - 21 - 3, 400 - 21 - 21 - 6},
        {true, false, 27, 35, 35, 400 - 35 - 21 + 4 - 3, 400 - 21 + 4 - 6},
    };
    for (const Case& c : cases) {
        view::LayoutInput in;
        in.clientWidth = 600;
        in.clientHeight = 400;
        in.toolbar = c.toolbar;
        in.statusbar = c.statusbar;
        in.buttonHeight = c.buttonHeight;
        in.tabSetHeight = 21;
        const view::Layout out = view::computeLayout(in);
        // Names the case in a failure message, since the checks below are the same lines for all
        // four cases.
        SCOPED_TRACE(testing::Message() << c.toolbar << c.statusbar << c.buttonHeight);
        EXPECT_EQ(out.toolbarHeight, c.toolbarHeight);
        // The notebook keeps 4 pixels free on either side, so a client width of 600 leaves 592.
        EXPECT_EQ(out.notebook, QRect(4, c.notebookTop, 592, c.notebookHeight));
        EXPECT_EQ(out.tabSet, QRect(5, c.tabSetTop, 590, 21));
        // The status bar's place does not depend on the case: it is worked out even when the bar
        // is switched off.
        EXPECT_EQ(out.statusBar, QRect(4, 400 - 21 - 4, 592, 21));
        EXPECT_EQ(out.pathPanelWidth, 592 - 248 - 10);
        // The page is given relative to the notebook, not to the window. In the first case the
        // notebook is 320 high and the page 313.
        EXPECT_EQ(out.page, QRect(1, 1, 590, c.notebookHeight - 7));
    }
}

// One field of one item's state. A missing item or a field the rules leave
// unset fails the test with the item's name and reads as false or "".
template <typename T>
T fieldOf(const std::vector<view::ItemState>& states, const char* name, std::optional<T> view::ItemState::*field,
          const char* what)
{
    for (const view::ItemState& s : states) {
        if (s.name != QLatin1String(name))
            continue;
        // The fields are optional, so a rule that says nothing about a field can be told from one
        // that says false.
        if (!(s.*field)) {
            // ADD_FAILURE is used because this function returns a value, and gtest's fatal checks
            // work in void functions only. The test goes on with the empty value.
            ADD_FAILURE() << name << " has no " << what;
            return T{};
        }
        return *(s.*field);
    }
    // Without this failure a misspelt item name would read as false and satisfy an EXPECT_FALSE.
    ADD_FAILURE() << "no state for " << name;
    return T{};
}
bool enabled(const std::vector<view::ItemState>& s, const char* name)
{
    // The member pointer picks the field and fixes T as bool, so one search serves all four
    // helpers.
    return fieldOf(s, name, &view::ItemState::enabled, "enabled");
}
bool checked(const std::vector<view::ItemState>& s, const char* name)
{
    return fieldOf(s, name, &view::ItemState::checked, "checked");
}
bool visible(const std::vector<view::ItemState>& s, const char* name)
{
    return fieldOf(s, name, &view::ItemState::visible, "visible");
}
QString caption(const std::vector<view::ItemState>& s, const char* name)
{
    return fieldOf(s, name, &view::ItemState::caption, "caption");
}

TEST(RefreshRules, FileMenuOfAnUntitledEmptyTabAndAfterTyping)
{
    view::DocumentState d;   // untitled, unchanged, empty
    auto s = view::fileMenuStates(d);
    for (const char* name : {"Update1", "Backup1", "New1", "New3", "Print1"})
        EXPECT_FALSE(enabled(s, name)) << name;
    EXPECT_FALSE(view::toolbarState(d).newEnabled);
    // Still untitled, but now with text: New and Print come on, while Update1 stays off because
    // there is no file name yet.
    d.modified = true;
    d.empty = false;
    s = view::fileMenuStates(d);
    EXPECT_TRUE(enabled(s, "New1"));
    EXPECT_TRUE(enabled(s, "New3"));
    EXPECT_TRUE(enabled(s, "Print1"));
    EXPECT_FALSE(enabled(s, "Update1"));
    EXPECT_TRUE(view::toolbarState(d).newEnabled);
    // A named file without changes has Update1 on, and New1 stays on although nothing is modified.
    d.untitled = false;
    d.modified = false;
    s = view::fileMenuStates(d);
    EXPECT_TRUE(enabled(s, "Update1"));
    EXPECT_TRUE(enabled(s, "New1"));
}

TEST(RefreshRules, EditMenuFollowersAndCombinedRules)
{
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*set)(view::DocumentState&);
        // Lists the items the case is about. Numbered relatives such as Undo2 and Undo3 are named
        // beside Undo1 to show that they follow the same rule.
        std::vector<std::pair<const char*, bool>> expect;
    };
    const Case cases[] = {
        {"empty text", [](view::DocumentState&) {},
         {{"Undo1", false}, {"Cut1", false}, {"Paste1", false}, {"SelectAll1", false}, {"Find1", false},
          {"Replace1", false}, {"GoTo1", false}, {"Sort1", false}, {"Uppercase1", false}, {"Last1", false}}},
        {"undo and redo", [](view::DocumentState& d) { d.canUndo = true; d.canRedo = true; },
         {{"Undo1", true}, {"Undo2", true}, {"Undo3", true}, {"Redo1", true}, {"redo2", true}}},
        {"selection on one line", [](view::DocumentState& d) { d.empty = false; d.hasSelection = true; },
         {{"Cut1", true}, {"Cut3", true}, {"Copy1", true}, {"Copy3", true}, {"Delete1", true}, {"Delete3", true},
          {"AddCopy1", true}, {"Sort1", false}, {"Remove1", false}, {"shiftleft1", false}, {"GoTo1", false}}},
        {"selection over lines", [](view::DocumentState& d) { d.empty = false; d.hasSelection = true; d.lineCount = 2; },
         {{"Sort1", true}, {"Remove1", true}, {"shiftleft1", true}, {"shiftright1", true}, {"GoTo1", true}}},
        {"word wrap stops shifting", [](view::DocumentState& d) {
             // Selection and line count are those of the case before, so word wrap alone accounts
             // for the shift items going off while Sort1 stays on.
             d.empty = false; d.hasSelection = true; d.lineCount = 2; d.wordWrap = true; },
         {{"Sort1", true}, {"shiftleft1", false}, {"shiftright1", false}}},
        {"clipboard text", [](view::DocumentState& d) { d.clipboardHasText = true; },
         {{"Paste1", true}, {"Paste3", true}}},
        {"text without a search yet", [](view::DocumentState& d) { d.empty = false; },
         {{"Find1", true}, {"find2", true}, {"FindNext1", false}, {"Replace1", true}, {"SelectAll2", true},
          {"WordCase1", true}}},
        {"previous search text", [](view::DocumentState& d) { d.empty = false; d.hasFindText = true; },
         {{"FindNext1", true}}},
        {"last tab and go-to phrase", [](view::DocumentState& d) { d.lastTabRecorded = true; d.hasGotoPhrase = true; },
         {{"Last1", true}, {"Last2", true}, {"GoToNext1", true}}},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so that nothing set by one case reaches the next.
        view::DocumentState d;
        c.set(d);
        const auto states = view::editMenuStates(d);
        for (const auto& [name, on] : c.expect)
            EXPECT_EQ(enabled(states, name), on) << c.what << ": " << name;
    }
}

TEST(RefreshRules, EditMenuNeverTouchesTheInvisibleReplaceAndGoToItems)
{
    const auto states = view::editMenuStates(view::DocumentState{});
    for (const view::ItemState& s : states) {
        // The rule must not return a state for these two at all; even one that says "disabled"
        // would fail.
        EXPECT_NE(s.name, "replace2");
        EXPECT_NE(s.name, "goto2");
    }
}

TEST(RefreshRules, RunTimeCaptions)
{
    view::DocumentState d;
    // The length appears in the Clear caption, and with something in the spike AddPaste1 is
    // enabled.
    d.spikeLength = 42;
    d.shiftNum = 4;
    auto edit = view::editMenuStates(d);
    EXPECT_EQ(caption(edit, "AddClear1"), "C&lear [42]");
    EXPECT_TRUE(enabled(edit, "AddPaste1"));
    EXPECT_EQ(caption(edit, "ShiftSize"), "&Amount [4]...");
    EXPECT_TRUE(enabled(edit, "ShiftSize"));
    // With shifting by tabs the amount has no use, so its item goes off and ShiftType is checked.
    d.shiftTabs = true;
    edit = view::editMenuStates(d);
    EXPECT_FALSE(enabled(edit, "ShiftSize"));
    EXPECT_TRUE(checked(edit, "ShiftType"));

    // A slot value of -1 shows the default marked "(Def)", here 3 and 8, while the right margin's
    // own 5 is shown without the mark.
    d.slotLeftMargin = -1;
    d.defaultLeftMargin = 3;
    d.slotRightMargin = 5;
    d.slotTabSize = -1;
    d.defaultTabSize = 8;
    const auto options = view::optionsMenuStates(d);
    EXPECT_EQ(caption(options, "LeftMargin1"), "&Left Margin [3 (Def)]...");
    EXPECT_EQ(caption(options, "RightMargin1"), "&Right Margin [5]...");
    EXPECT_EQ(caption(options, "TabSize1"), "&Tab Size [8 (Def)]...");
    // This menu shows the defaults themselves, so the same 3 and 8 appear without "(Def)".
    const auto defaults = view::newFileDefaultsStates(d);
    EXPECT_EQ(caption(defaults, "DefaultLeftMargin1"), "&Left Margin [3]...");
    EXPECT_EQ(caption(defaults, "DefaultTabSize1"), "&Tab Size [8]...");
}

TEST(RefreshRules, OptionsChecksAndOwnFontItems)
{
    view::DocumentState d;
    d.wordWrap = false;
    d.wrapToWindow = false;   // paper flag kept while word wrap is off
    d.autoIndent = true;
    d.bold = true;
    d.ownFont = false;
    auto s = view::optionsMenuStates(d);
    EXPECT_FALSE(checked(s, "Wordwrap1"));
    // The paper wrap check follows wrapToWindow alone, so it survives word wrap being off.
    EXPECT_TRUE(checked(s, "ColumnWrap1"));
    EXPECT_TRUE(checked(s, "AutoIndent1"));
    EXPECT_FALSE(visible(s, "SetFont1"));
    EXPECT_FALSE(visible(s, "AllBold1"));
    // Bold is set in the state, yet its item is hidden and unchecked while files have no font of
    // their own. Once ownFont is on, the same flag shows as checked.
    EXPECT_FALSE(checked(s, "AllBold1"));
    d.ownFont = true;
    s = view::optionsMenuStates(d);
    EXPECT_TRUE(visible(s, "sepFont"));
    EXPECT_TRUE(checked(s, "AllBold1"));
    EXPECT_TRUE(enabled(s, "AllBold1"));
    EXPECT_FALSE(checked(s, "AllItalic1"));

    // The two wrap buttons agree with the menu checks above: word wrap is up and paper wrap is
    // down.
    const view::ToolbarState t = view::toolbarState(d);
    EXPECT_FALSE(t.wrapDown);
    EXPECT_TRUE(t.eWrapDown);
}

TEST(RefreshRules, FontButtonHints)
{
    view::DocumentState d;
    d.fontName = "Liberation Mono";
    d.fontPointSize = 11;
    const view::ToolbarState t = view::toolbarState(d);
    // One string carries two parts with a "|" between them: first the current font or size, then
    // what the button does.
    EXPECT_EQ(t.fontHint, "Font (Liberation Mono)|Change file's font style");
    EXPECT_EQ(t.sizeHint, "Size (11)|Inc/Dec file's font size");
}

}
