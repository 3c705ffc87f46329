// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/optionscommands.h"

#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "app/settingskeys.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/document.h"
#include "core/historylist.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "view/fontcommands.h"
#include "view/statusbar.h"
#include "view/viewcommands.h"

#include <QAction>
#include <QFileInfo>

// Carries out the commands for a tab's layout values and for the global options. The constructor
// binds command names to methods; a command then changes one Document, or changes ctx_.options and
// writes the same value to the settings file. The free functions resolve -1 to the global default
// and derive the wrap column from the result, so a new margin has to be stored before
// ApplyWrapColumn runs. Typed numbers go through askNumber, which checks them before its two
// callers store anything. The plain switches go through flip and then do their own follow-up work,
// such as a relayout.
int EffectiveLeftMargin(const AppContext& ctx, const Document& tab)
{
    return view::effectiveValue(tab.leftMargin(), ctx.options.globalLeftMargin);
}

int EffectiveRightMargin(const AppContext& ctx, const Document& tab)
{
    return view::effectiveValue(tab.rightMargin(), ctx.options.globalRightMargin);
}

int EffectiveTabSize(const AppContext& ctx, const Document& tab)
{
    return view::effectiveValue(tab.tabSize(), ctx.options.globalTabSize);
}

int PaperWrapColumn(const AppContext& ctx, const Document& tab)
{
    return view::paperWrapColumn(tab.font().pointSize(), EffectiveLeftMargin(ctx, tab), EffectiveRightMargin(ctx, tab));
}

void ApplyWrapColumn(const AppContext& ctx, Document& tab)
{
    // Window wrap uses one column less than the editor shows: 81 visible columns give 80. An
    // editor with one visible column or none gives 0 or -1, which the test below drops.
    const int column = tab.paperWrap() ? PaperWrapColumn(ctx, tab) : tab.editor().visibleColumns() - 1;
    // An unchanged column would only make the editor lay out every line again.
    if (column >= 1 && column != tab.editor().wrapColumn())
        tab.setWrapColumn(column);
}

bool DirectoryExists(const QString& path)
{
    QString name = path;
    // The length test keeps "/" itself, which would otherwise become empty and count as missing.
    // Only one slash goes: "/tmp//" is tested as "/tmp/".
    if (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    if (name.isEmpty())
        return false;
    // A plain file of that name gives false, and a link to a directory gives true. A relative path
    // is resolved against the process's current directory.
    return QFileInfo(name).isDir();
}

namespace {

// Caption and label are only marked for translation here; askNumber translates them when it shows
// the dialog. The section is passed on untranslated.
struct ValueTexts {
    const char* caption;
    const char* label;
    const char* section;
};

// These labels offer -1, which askNumber accepts only for a tab's own value. The ranges in the
// labels repeat the limits in askNumber, so both have to change together.
ValueTexts tabTexts(LayoutValue which)
{
    switch (which) {
    case LayoutValue::LeftMargin:
        return {QT_TRANSLATE_NOOP("OptionsCommands", "Left Margin"),
                QT_TRANSLATE_NOOP("OptionsCommands", "&Margin [0-20] (-1=Use Def):"), "Left History"};
    case LayoutValue::RightMargin:
        return {QT_TRANSLATE_NOOP("OptionsCommands", "Right Margin"),
                QT_TRANSLATE_NOOP("OptionsCommands", "&Margin [0-20] (-1=Use Def):"), "Right History"};
    case LayoutValue::TabSize:
        return {QT_TRANSLATE_NOOP("OptionsCommands", "Tab Size"),
                QT_TRANSLATE_NOOP("OptionsCommands", "&Size [1-40] (-1=Use Def):"), "Tab History"};
    }
    // Reached only by a value outside the enumerators; the three pointers are then null.
    return {};
}

// The sections are the same as in tabTexts, so a tab's value and its default name the same
// history.
ValueTexts defaultTexts(LayoutValue which)
{
    switch (which) {
    case LayoutValue::LeftMargin:
        return {QT_TRANSLATE_NOOP("OptionsCommands", "Default Left Margin"),
                QT_TRANSLATE_NOOP("OptionsCommands", "&Margin [0-20]:"), "Left History"};
    case LayoutValue::RightMargin:
        return {QT_TRANSLATE_NOOP("OptionsCommands", "Default Right Margin"),
                QT_TRANSLATE_NOOP("OptionsCommands", "&Margin [0-20]:"), "Right History"};
    case LayoutValue::TabSize:
        return {QT_TRANSLATE_NOOP("OptionsCommands", "Default Tab Size"),
                QT_TRANSLATE_NOOP("OptionsCommands", "&Size [1-40]:"), "Tab History"};
    }
    return {};
}

}

OptionsCommands::OptionsCommands(AppContext& context, ViewCommands& view, FontCommands& fonts)
    : ctx_(context), view_(view), fonts_(fonts)
{
    // An entry with a LayoutValue hands it to the method as an extra argument, so one method
    // serves three menu items.
    bindCommands(ctx_, *this, {
        {"Wordwrap1Click", &OptionsCommands::toggleWordWrap},
        {"ColumnWrap1Click", &OptionsCommands::togglePaperWrap},
        {"AutoIndent1Click", &OptionsCommands::toggleAutoIndent},
        {"LeftMargin1Click", &OptionsCommands::askTabValue, LayoutValue::LeftMargin},
        {"RightMargin1Click", &OptionsCommands::askTabValue, LayoutValue::RightMargin},
        {"TabSize1Click", &OptionsCommands::askTabValue, LayoutValue::TabSize},
        {"DefaultLeftMargin1Click", &OptionsCommands::askDefaultValue, LayoutValue::LeftMargin},
        {"DefaultRightMargin1Click", &OptionsCommands::askDefaultValue, LayoutValue::RightMargin},
        {"DefaultTabSize1Click", &OptionsCommands::askDefaultValue, LayoutValue::TabSize},
        {"Global1Click", &OptionsCommands::updateGlobalMenu},
        {"LazyKeys1Click", &OptionsCommands::toggleLazyKeys},
        {"RealTabs1Click", &OptionsCommands::toggleRealTabs},
        {"TrimLineEnds1Click", &OptionsCommands::toggleTrimLineEnds},
        {"AllDocumentsUseDefaultFont1Click", &OptionsCommands::toggleOwnFileFonts},
        {"Workspace1Click", &OptionsCommands::toggleWorkspace},
        {"HighlightMatches1Click", &OptionsCommands::toggleHighlightMatches},
        {"DefaultSaveAs1Click", &OptionsCommands::askSaveAsDirectory},
        {"ClearFileInfo1Click", &OptionsCommands::clearFileRecords},
    });
}

void OptionsCommands::checkDefaults()
{
    GlobalOptions& o = ctx_.options;
    // A default-constructed GlobalOptions supplies the fallbacks, so they are not written a second
    // time here.
    const GlobalOptions unset;
    // Each value is judged alone: a left margin of 25 is reset while a right margin of 5 stays. -1
    // is refused too, because a default has no further default to refer to.
    if (o.globalLeftMargin < 0 || o.globalLeftMargin > 20)
        o.globalLeftMargin = unset.globalLeftMargin;
    if (o.globalRightMargin < 0 || o.globalRightMargin > 20)
        o.globalRightMargin = unset.globalRightMargin;
    if (o.globalTabSize < 1 || o.globalTabSize > 40)
        o.globalTabSize = unset.globalTabSize;
}

void OptionsCommands::toggleWordWrap(Document& tab)
{
    tab.setWordWrap(!tab.wordWrap());
    // ApplyWrapColumn looks at the paper flag and not at word wrap, so the column is brought up to
    // date on switching off as well.
    ApplyWrapColumn(ctx_, tab);
    ctx_.window.RefreshControls();
    ctx_.window.RefreshStatus();
}

void OptionsCommands::togglePaperWrap(Document& tab)
{
    // The flag has to change first, because ApplyWrapColumn picks the column by it. Switching
    // paper wrap off leaves word wrap as it is.
    tab.setPaperWrap(!tab.paperWrap());
    // A window wrap follows the window by itself; paper wrap needs its column,
    // and switches word wrap on where it was off.
    if (tab.paperWrap()) {
        // toggleWordWrap is called only while word wrap is off, so here it can only switch it on.
        // It sets the column itself.
        if (tab.wordWrap())
            ApplyWrapColumn(ctx_, tab);
        else
            toggleWordWrap(tab);
    }
    ctx_.window.RefreshControls();
    ctx_.window.RefreshStatus();
}

void OptionsCommands::toggleAutoIndent(Document& tab)
{
    tab.setAutoIndent(!tab.autoIndent());
    ctx_.window.RefreshStatus();
}

Expected<int, ValueOutcome> OptionsCommands::askNumber(LayoutValue which, bool newFileDefault, int current)
{
    const ValueTexts t = newFileDefault ? defaultTexts(which) : tabTexts(which);
    const bool isTab = which == LayoutValue::TabSize;
    // These limits match the ones in checkDefaults, so a default accepted here is not reset there.
    const int lowest = isTab ? 1 : 0, highest = isTab ? 40 : 20;
    const bool allowDefault = !newFileDefault;
    const std::optional<QString> asked = AskValue(ctx_, tr(t.caption), tr(t.label),
                                                  QString::fromLatin1(t.section), QString::number(current));
    // A cancelled dialog has no value at all, whereas an empty answer goes on and fails as a
    // number.
    if (!asked)
        return Unexpected(ValueOutcome::Cancelled);
    const QString& text = *asked;
    // Blanks around the number are allowed; a number too large for 64 bits
    // is no integer at all, any other is tested for its range whole.
    bool isNumber = false;
    // " 12 " gives 12; "4.5", "12x" and an empty text fail.
    const qlonglong typed = text.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        ctx_.prompts.message(tr("'%1' is not a valid integer value").arg(text), Prompts::Icon::Error,
                             Prompts::Buttons::Ok);
        return Unexpected(ValueOutcome::NotANumber);
    }
    // For a tab's margin -1 and 0 to 20 pass, while -2 and 21 beep. For the default tab size both
    // -1 and 0 are refused.
    if (!((allowDefault && typed == -1) || (typed >= lowest && typed <= highest))) {
        ctx_.prompts.beep();
        return Unexpected(ValueOutcome::OutOfRange);
    }
    // The value is between -1 and 40 by now, so the cast loses nothing. Cast before the test,
    // 4294967297 would have become 1 and passed.
    return int(typed);
}

ValueOutcome OptionsCommands::askTabValue(Document& tab, LayoutValue which)
{
    // The slot's raw value is offered, so a tab that follows the default shows -1 and not the
    // number it resolves to.
    const int current = which == LayoutValue::LeftMargin ? tab.leftMargin()
                        : which == LayoutValue::RightMargin ? tab.rightMargin() : tab.tabSize();
    const Expected<int, ValueOutcome> asked = askNumber(which, false, current);
    if (!asked)
        return asked.error();
    const int value = *asked;
    switch (which) {
    case LayoutValue::LeftMargin: tab.setLeftMargin(value); break;
    case LayoutValue::RightMargin: tab.setRightMargin(value); break;
    // The tab size goes with the global default, which the document needs to give -1 a width.
    case LayoutValue::TabSize: tab.setTabSize(value, ctx_.options.globalTabSize); break;
    }
    // Has to follow the setters, since the paper column is computed from the tab's stored margins.
    // At 10 points with no right margin, changing the left margin from 0 to 6 moves the column
    // from 96 to 90.
    ApplyWrapColumn(ctx_, tab);
    ctx_.window.RefreshStatus();
    return ValueOutcome::Set;
}

ValueOutcome OptionsCommands::askDefaultValue(LayoutValue which)
{
    const bool isTab = which == LayoutValue::TabSize;
    GlobalOptions& o = ctx_.options;
    // A reference into the live options: assigning to it changes the option itself. The key below
    // is chosen by the same tests and has to stay in step with it.
    int& stored = which == LayoutValue::LeftMargin ? o.globalLeftMargin
                  : which == LayoutValue::RightMargin ? o.globalRightMargin : o.globalTabSize;
    const QString& key = which == LayoutValue::LeftMargin ? SettingsKeys::GlobalLeftMargin
                         : which == LayoutValue::RightMargin ? SettingsKeys::GlobalRightMargin
                                                             : SettingsKeys::GlobalTabSize;
    const Expected<int, ValueOutcome> asked = askNumber(which, true, stored);
    if (!asked)
        return asked.error();
    const int value = *asked;
    // Stored before the loop, because the loop reads the new default through ctx_.options.
    stored = value;
    ctx_.ini.writeInteger(SettingsKeys::Section, key, value);
    // Tabs that use the default follow it at once: their status bar shows the
    // new value, so their editors show it too.
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        // Slots are numbered from 1, so the loop includes Count.
        Document& tab = ctx_.tabs.document(slot);
        // Passing -1 again keeps the slot following the default while the editor gets the new
        // width. Tabs with their own size are left alone.
        if (isTab && tab.tabSize() == -1)
            tab.setTabSize(-1, o.globalTabSize);
        // Only the paper column depends on the default margins. A tab with word wrap off is
        // skipped, as toggleWordWrap computes its column when wrap is switched on.
        if (tab.wordWrap() && tab.paperWrap())
            ApplyWrapColumn(ctx_, tab);
    }
    ctx_.window.RefreshStatus();
    return ValueOutcome::Set;
}

void OptionsCommands::updateGlobalMenu()
{
    const GlobalOptions& o = ctx_.options;
    // The names are looked up as menu items, and one that is not found is skipped below.
    const std::pair<const char*, bool> marks[] = {
        {"ToolBar1", o.toolbar},     {"StatBar1", o.statusbar},          {"LargeButtons1", o.largeButtons},
        {"HelpHints1", o.displayHints}, {"LazyKeys1", o.lazyKeys},       {"RealTabs1", o.realTabs},
        {"TrimLineEnds1", o.trimEnds}, {"AllDocumentsUseDefaultFont1", o.ownFont}, {"Workspace1", o.workspace},
        {"HighlightMatches1", o.highlightMatches},
    };
    for (const auto& [name, on] : marks)
        if (QAction* action = ctx_.window.menuItem(QString::fromLatin1(name)))
            action->setChecked(on);
    // Only the enabled state depends on the toolbar; the mark set above still shows the stored
    // choice. The hints item needs either bar to be shown.
    if (QAction* large = ctx_.window.menuItem(QStringLiteral("LargeButtons1")))
        large->setEnabled(o.toolbar);
    if (QAction* hints = ctx_.window.menuItem(QStringLiteral("HelpHints1")))
        hints->setEnabled(o.toolbar || o.statusbar);
}

// The key and the item name must belong to the option passed in, since nothing here checks that
// they match.
void OptionsCommands::flip(bool& option, const QString& key, const char* item)
{
    // Changed first, so the settings file and the menu mark both take the new value.
    option = !option;
    ctx_.ini.writeBool(SettingsKeys::Section, key, option);
    // The mark is set to the option's value and not toggled, so it agrees even where a checkable
    // action has already flipped its own mark on the click.
    if (QAction* action = ctx_.window.menuItem(QString::fromLatin1(item)))
        action->setChecked(option);
}

void OptionsCommands::toggleLazyKeys() { flip(ctx_.options.lazyKeys, SettingsKeys::LazyKeys, "LazyKeys1"); }

void OptionsCommands::toggleRealTabs()
{
    flip(ctx_.options.realTabs, SettingsKeys::RealTabs, "RealTabs1");
    // Follows flip, so the new layout works with the changed option.
    ctx_.window.relayout();
}

void OptionsCommands::toggleTrimLineEnds()
{
    flip(ctx_.options.trimEnds, SettingsKeys::TrimEnds, "TrimLineEnds1");
    ctx_.window.relayout();
}

void OptionsCommands::toggleOwnFileFonts()
{
    // The question comes only when own fonts are about to be switched off. An answer other than
    // Yes leaves the option and the settings file unchanged.
    if (ctx_.options.ownFont
        && ctx_.prompts.message(tr("Specific fonts for opened files will be lost.  Continue?"),
                                Prompts::Icon::Warning, Prompts::Buttons::YesNo)
               != Prompts::Answer::Yes)
        return;
    // The menu item is checked while ownFont is true, the reverse of what its name suggests. From
    // here on ownFont holds the new value, so the test below means "just switched off".
    flip(ctx_.options.ownFont, SettingsKeys::OwnFont, "AllDocumentsUseDefaultFont1");
    view_.ApplyFontButtonsVisibility();
    ctx_.window.relayout();
    if (!ctx_.options.ownFont)
        fonts_.ApplyDefaultFont(true);
}

void OptionsCommands::toggleWorkspace() { flip(ctx_.options.workspace, SettingsKeys::Workspace, "Workspace1"); }

void OptionsCommands::toggleHighlightMatches()
{
    flip(ctx_.options.highlightMatches, SettingsKeys::HighlightMatches, "HighlightMatches1");
    // Marks show from the next find on; off, they go at once.
    if (!ctx_.options.highlightMatches)
        for (TextEditor* editor : ctx_.tabs.editors())
            editor->setMatchMarks({}, {});
}

SaveAsOutcome OptionsCommands::askSaveAsDirectory()
{
    // The current directory is offered as the answer to edit.
    const std::optional<QString> answer = AskValue(ctx_, tr("Save As Directory"),
                                                   tr("&Directory:"), QStringLiteral("SaveAs History"),
                                                   ctx_.options.saveAs);
    if (!answer)
        return SaveAsOutcome::Cancelled;
    // The normalised form is what gets tested, shown in the message and stored, so the three
    // cannot differ.
    const QString directory = normaliseSaveAsDirectory(*answer);
    // A blank answer skips the test, because DirectoryExists is false for an empty path and the
    // setting could then not be cleared.
    if (!TrimTyped(directory).isEmpty() && !DirectoryExists(directory)) {
        ctx_.prompts.message(tr("\"%1\" does not exist.").arg(directory),
                             Prompts::Icon::Warning, Prompts::Buttons::Ok);
        return SaveAsOutcome::Refused;
    }
    // Reached only after the test, so a refused directory leaves the earlier setting in place.
    ctx_.options.saveAs = directory;
    ctx_.ini.writeString(SettingsKeys::Section, SettingsKeys::SaveAs, directory);
    return SaveAsOutcome::Stored;
}

void OptionsCommands::clearFileRecords()
{
    // Yes erases the whole section at once; tabs that are already open are not changed here.
    if (ctx_.prompts.message(tr("Clear file setup information history list?"),
                             Prompts::Icon::Confirmation, Prompts::Buttons::YesNo)
        == Prompts::Answer::Yes)
        ctx_.ini.eraseSection(SettingsKeys::Status);
}
