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

void ResetTabOptions(AppContext& ctx, Document& tab)
{
    tab.setWordWrap(false);
    tab.setPaperWrap(false);
    tab.setAutoIndent(false);
    // The default font is fixed-pitch by the time it is stored.
    (void)tab.setFont(DefaultFont(ctx.options));
    tab.setLeftMargin(-1);
    tab.setRightMargin(-1);
    tab.setTabSize(-1, ctx.options.globalTabSize);
    ctx.window.RefreshControls();
}
