// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/tabcommands.h"

#include "app/settings.h"
#include "editor/texteditor.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/tabslots.h"
#include "view/fonts.h"

// Binds command names to the tab-changing methods and puts a tab's layout options back to
// defaults. Both tab switches store the active slot in LastAccessedTab before they select, which
// is what lets one undo the other, and end by refreshing the window's controls.
TabCommands::TabCommands(AppContext& context) : ctx_(context)
{
    bindCommands(ctx_, *this, {
        {"GotoTab", &TabCommands::GotoTab},
        {"Last1Click", &TabCommands::backToLastTab},
        {"NilClick", &TabCommands::ignoreKey},
    });
}

void TabCommands::GotoTab(int tag)
{
    ctx_.tabs.LastAccessedTab = ctx_.tabs.activeSlot();
    // Tags count from 0 and tabs from 1: tag 2 selects tab 3.
    ctx_.tabs.SelectTab(tag + 1);
    ctx_.tabs.ActiveEditor()->setFocus();
    ctx_.window.RefreshControls();
}

void TabCommands::backToLastTab()
{
    const int last = ctx_.tabs.LastAccessedTab;
    if (last < 1)
        return;
    // last was read first, so the two slots trade places: a second call returns.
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
