// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/popupmenus.h"

#include "app/settings.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/tabslots.h"

#include <QAction>

// Binds the opening of the two pop-up menus to methods that set captions, checks and enabled
// states from the tabs and the global options. Nothing is remembered between showings; each update
// reads the current state again. Items are found by name, and one that is not found is passed
// over.
PopupMenus::PopupMenus(AppContext& context) : ctx_(context)
{
    bindCommands(ctx_, *this, {
        {"PopupMenu1Popup", &PopupMenus::updateEditorMenu},
        {"PopupMenu2Popup", &PopupMenus::updateToolbarMenu},
    });
}

void PopupMenus::updateEditorMenu()
{
    const auto item = [this](const char* name) { return ctx_.window.menuItem(QString::fromLatin1(name)); };
    const TabSlots& tabs = ctx_.tabs;
    const Document& active = tabs.active();
    const bool moveBuilt = ctx_.commands.has(CommandName("MoveToClick"));
    // An untitled tab without changes has nothing to close.
    if (QAction* close = item("New2"))
        close->setEnabled((!active.isUntitled() || active.modified()) && ctx_.commands.has(CommandName("New1Click")));
    // The Edit menu's refresh sets Undo3, Cut3, Copy3, Paste3, Delete3 and SelectAll2.
    ctx_.window.RefreshControls();
    // Each pair copies the status tip of the first item to its pop-up twin.
    const std::pair<const char*, const char*> hints[] = {
        {"New1", "New2"},   {"Undo1", "Undo3"},   {"Cut1", "Cut3"},           {"Copy1", "Copy3"},
        {"Paste1", "Paste3"}, {"Delete1", "Delete3"}, {"SelectAll1", "SelectAll2"},
    };
    for (const auto& [from, to] : hints)
        if (QAction* source = item(from))
            if (QAction* target = item(to))
                target->setStatusTip(source->statusTip());
    // Only an untitled tab can take the file, each shown under its caption.
    bool freeSeen = false;
    for (int n = 1; n <= TabSlots::Count; ++n) {
        QAction* target = ctx_.window.menuItem(QStringLiteral("tab") + QString::number(n));
        if (!target)
            continue;
        QString caption = tabs.document(n).caption().stored;
        // Qt takes a single "&" as the mark of a shortcut letter: "R&D.txt" has to be "R&&D.txt"
        // to show as written.
        target->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The active tab is left out, as the file can't move onto its own place.
        const bool free = tabs.IsUntitled(n) && n != tabs.activeSlot();
        target->setEnabled(free && moveBuilt);
        freeSeen = freeSeen || free;
    }
    // Needs a file to move, a free tab to take it and the command itself.
    if (QAction* moveTo = item("MoveTo1"))
        moveTo->setEnabled(freeSeen && !active.isUntitled() && moveBuilt);
}

void PopupMenus::updateToolbarMenu()
{
    const GlobalOptions& o = ctx_.options;
    if (QAction* large = ctx_.window.menuItem(QStringLiteral("LargeButtons2"))) {
        large->setChecked(o.largeButtons);
        large->setEnabled(o.toolbar);
    }
    if (QAction* hints = ctx_.window.menuItem(QStringLiteral("HelpHints2"))) {
        // Hints can be switched while at least one of the bars that show them is on.
        hints->setChecked(o.displayHints);
        hints->setEnabled(o.toolbar || o.statusbar);
    }
}
