#include "mainwindow/tabcommands.h"

#include "app/settings.h"
#include "editor/texteditor.h"
#include "core/appcontext.h"
#include "core/commandregistry.h"
#include "core/tabslots.h"
#include "view/fonts.h"

TabCommands::TabCommands(AppContext& context) : ctx_(context)
{
    ctx_.commands.add(QStringLiteral("GotoTab"), [this](int tag) { GotoTab(tag); });
    ctx_.commands.add(QStringLiteral("Last1Click"), [this](int) { Last1Click(); });
    ctx_.commands.add(QStringLiteral("NilClick"), [this](int) { NilClick(); });
}

void TabCommands::GotoTab(int tag)
{
    ctx_.tabs.LastAccessedTab = ctx_.tabs.activeSlot();
    ctx_.tabs.SelectTab(tag + 1);
    ctx_.tabs.ActiveEditor()->setFocus();
    ctx_.window.RefreshControls();
}

void TabCommands::Last1Click()
{
    const int last = ctx_.tabs.LastAccessedTab;
    if (last < 1)
        return;
    ctx_.tabs.LastAccessedTab = ctx_.tabs.activeSlot();
    ctx_.tabs.SelectTab(last);
    ctx_.window.RefreshControls();
}

void TabCommands::ResetTabOptions() { ::ResetTabOptions(ctx_); }

void ResetTabOptions(AppContext& ctx)
{
    TextEditor* editor = ctx.tabs.ActiveEditor();
    const int slot = ctx.tabs.activeSlot();
    // Wrap and auto indent go through their commands once those exist, so
    // menus and toolbar follow; until then the editor is set directly.
    if (editor->wordWrap() && !ctx.commands.run(QStringLiteral("Wordwrap1Click"), 0))
        editor->setWordWrap(false);
    if (!editor->wrapToWindow() && !ctx.commands.run(QStringLiteral("ColumnWrap1Click"), 0))
        editor->setWrapToWindow(true);
    if (editor->autoIndentOn() && !ctx.commands.run(QStringLiteral("AutoIndent1Click"), 0))
        editor->setAutoIndentOn(false);
    editor->setEditorFont(DefaultFont(ctx.options));
    ctx.tabs.SlotLeftMargin(slot) = -1;
    ctx.tabs.SlotRightMargin(slot) = -1;
    ctx.tabs.SlotTabSize(slot) = -1;
    editor->setTabSize(ctx.options.globalTabSize);
    ctx.window.RefreshControls();
}
