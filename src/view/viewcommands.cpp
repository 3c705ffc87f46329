// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/viewcommands.h"

#include "app/inifile.h"
#include "app/settings.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/menubuilder.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "view/statuspanels.h"
#include "view/toolbar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <array>

namespace {
// The menus whose items carry long hints.
const std::array<const char*, 8> hintMenus = {"File1",   "Edit1",      "Quick1",     "Options1",
                                              "Help1",   "PopupMenu1", "PopupMenu2", "PopupMenu3"};
}

ViewCommands::ViewCommands(AppContext& context, MenuBuilder& menus, Toolbar& toolbar, StatusPanels& status)
    : ctx_(context), menus_(menus), toolbar_(toolbar), status_(status)
{
    // These are command names. The settings keys and menu items in toggleOption are spelled
    // differently, such as "Statbar1Click" beside "Statusbar" and "StatBar1", so one cannot be
    // derived from another.
    bindCommands(ctx_, *this, {
        {"ToolBar1Click", &ViewCommands::toggleToolbar},
        {"Statbar1Click", &ViewCommands::toggleStatusBar},
        {"LargeButtons1Click", &ViewCommands::toggleLargeButtons},
        {"HelpHints1Click", &ViewCommands::toggleHints},
        {"LineNumbers1Click", &ViewCommands::toggleLineNumbers},
        {"AlwaysOnTopClick", &ViewCommands::toggleAlwaysOnTop},
    });
}

void ViewCommands::toggleToolbar()
{
    // The option is flipped first because the Apply methods take no argument and read the new
    // state from ctx_.options. The other option switches follow the same order.
    toggleOption(ctx_.options.toolbar, "Toolbar");
    ApplyToolbarVisibility();
    ctx_.window.relayout();
    ctx_.window.RefreshControls();
}

void ViewCommands::toggleStatusBar()
{
    toggleOption(ctx_.options.statusbar, "Statusbar");
    ApplyStatusBarVisibility();
    ctx_.window.relayout();
    // Nothing is written to the panels while the bar is hidden, so their texts may be out of date
    // when it comes back.
    ctx_.window.RefreshStatus();
}

void ViewCommands::toggleLargeButtons()
{
    toggleOption(ctx_.options.largeButtons, "LargeButtons");
    SizeToolbarButtons();
    // Button widths and heights have changed, and SizeToolbarButtons itself moves nothing.
    ctx_.window.relayout();
}

void ViewCommands::toggleHints()
{
    toggleOption(ctx_.options.displayHints, "DisplayHints");
    ApplyHintSettings();
}

void ViewCommands::toggleLineNumbers()
{
    toggleOption(ctx_.options.lineNumbers, "LineNumbers");
    ApplyLineNumbers();
}

void ViewCommands::ApplyLineNumbers()
{
    // Editors of tabs in the background are set as well, so changing tabs needs no further step.
    for (TextEditor* editor : ctx_.tabs.editors())
        editor->setLineNumbers(ctx_.options.lineNumbers);
    // The text is narrower or wider: with word wrap on, the caret's screen line moves.
    ctx_.window.RefreshStatus();
}

void ViewCommands::toggleAlwaysOnTop()
{
    // The check mark is the only record; every run starts without it.
    const bool on = ctx_.window.menuItem(QStringLiteral("AlwaysOnTop1"))->isChecked();
    QWidget* window = ctx_.window.mainWidget();
    // Changing a window flag makes Qt hide the window, so its state is read beforehand. A window
    // that was hidden stays hidden.
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible)
        window->show();
}

void ViewCommands::SizeToolbarButtons() { toolbar_.SizeToolbarButtons(ctx_.options.largeButtons); }

void ViewCommands::ApplyToolbarVisibility()
{
    toolbar_.setVisible(ctx_.options.toolbar);
    // The call above does not decide about the font buttons, which depend on a second option.
    ApplyFontButtonsVisibility();
}

void ViewCommands::ApplyFontButtonsVisibility()
{
    // Both options must be on: with ownFont off, the two controls stay hidden on a visible
    // toolbar.
    const bool on = ctx_.options.ownFont && ctx_.options.toolbar;
    toolbar_.button(QStringLiteral("sbFont"))->setVisible(on);
    toolbar_.sizeButton()->setVisible(on);
}

void ViewCommands::ApplyStatusBarVisibility() { status_.setVisible(ctx_.options.statusbar); }

void ViewCommands::ApplyHintSettings()
{
    const bool on = ctx_.options.displayHints;
    toolbar_.setHintsShown(on);
    // The menu is used without a null check, so the names in hintMenus must exist by the time this
    // runs.
    for (const char* name : hintMenus)
        menus_.menu(QString::fromLatin1(name))->setToolTipsVisible(on);
    // Reaches submenus too, since findChildren searches the whole tree below the main window.
    for (QMenu* sub : ctx_.window.mainWidget()->findChildren<QMenu*>())
        sub->setToolTipsVisible(on);
    // Without hints the last panel keeps the path.
    if (!on)
        status_.RefreshFileStatus();
}

void ViewCommands::applyViewSettings()
{
    // An item that the menu builder does not know gives an empty long hint; the button keeps its
    // short one.
    toolbar_.buildHints([this](const QString& name) {
        const menu::Row* row = menus_.row(name);
        return row ? longHint(menu::translated(row->hint)) : QString();
    });
    ApplyToolbarVisibility();
    ApplyStatusBarVisibility();
    SizeToolbarButtons();
    ApplyFontButtonsVisibility();
    ApplyHintSettings();
    ApplyLineNumbers();
    // The check marks start from the settings; "Always On Top" always starts unchecked.
    const GlobalOptions& o = ctx_.options;
    const std::pair<const char*, bool> marks[] = {
        {"ToolBar1", o.toolbar},           {"StatBar1", o.statusbar},       {"LargeButtons1", o.largeButtons},
        {"LargeButtons2", o.largeButtons}, {"HelpHints1", o.displayHints}, {"HelpHints2", o.displayHints},
        {"LineNumbers1", o.lineNumbers},
    };
    // Items that are not there are passed over. Two names can share an option, as LargeButtons1
    // and LargeButtons2 do, and both get its mark.
    for (const auto& [name, on] : marks)
        if (QAction* action = ctx_.window.menuItem(QString::fromLatin1(name)))
            action->setChecked(on);
    // Comes last, when visibility and button sizes are settled, so that one pass is enough.
    ctx_.window.relayout();
}

void ViewCommands::followMenuHints()
{
    // Pop-up menus are windows of their own, so the status tips of their
    // items stop there; the hovered item is followed instead.
    for (QMenu* each : ctx_.window.mainWidget()->findChildren<QMenu*>())
        QObject::connect(each, &QMenu::hovered, &status_,
                         [&status = status_, &options = ctx_.options](QAction* action) {
                             // options is held by reference, so switching the hints later takes
                             // effect without connecting again. With status_ as the context
                             // object, the connection ends when the panels are destroyed.
                             if (options.displayHints)
                                 status.HintToStatus(action->statusTip());
                         });
    // A closed menu leaves no hint behind.
    for (const char* name : hintMenus)
        QObject::connect(menus_.menu(QString::fromLatin1(name)), &QMenu::aboutToHide, &status_,
                         [&status = status_, &options = ctx_.options] {
                             // An empty hint puts the path back in the last panel.
                             if (options.displayHints)
                                 status.HintToStatus(QString());
                         });
}

void ViewCommands::toggleOption(bool& option, const char* key)
{
    option = !option;
    // Written at once, not at exit.
    ctx_.ini.writeBool(SettingsKeys::Section, QString::fromLatin1(key), option);
    const std::pair<const char*, const char*> twins[] = {
        {"Toolbar", "ToolBar1"},           {"Statusbar", "StatBar1"},       {"LargeButtons", "LargeButtons1"},
        {"LargeButtons", "LargeButtons2"}, {"DisplayHints", "HelpHints1"}, {"DisplayHints", "HelpHints2"},
        {"LineNumbers", "LineNumbers1"},
    };
    // The loop goes on after a match because a key may have two items: "DisplayHints" sets both
    // HelpHints1 and HelpHints2.
    for (const auto& [k, name] : twins)
        if (qstrcmp(k, key) == 0)
            ctx_.window.menuItem(QString::fromLatin1(name))->setChecked(option);
}
