// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The view switches: toolbar, status bar, large buttons, help hints, line
// numbers and "Always On Top", with the check marks and settings that go with them.
struct AppContext;
class MenuBuilder;
class StatusPanels;
class Toolbar;

class ViewCommands {
public:
    // Registers its handlers; the menus need not be built yet.
    ViewCommands(AppContext& context, MenuBuilder& menus, Toolbar& toolbar, StatusPanels& status);

    void toggleToolbar();
    void toggleStatusBar();
    void toggleLargeButtons();
    void toggleHints();
    void toggleLineNumbers();
    void toggleAlwaysOnTop();

    void SizeToolbarButtons();
    void ApplyToolbarVisibility();
    void ApplyFontButtonsVisibility();
    void ApplyStatusBarVisibility();
    void ApplyHintSettings();
    void ApplyLineNumbers();   // to all eight editors
    // The start-up steps of the view after the options are read: visibility
    // switches, button sizes, hints and check marks.
    void applyViewSettings();
    // Once the menus are built: a highlighted item's long hint goes to the last panel.
    void followMenuHints();

private:
    // Flips a setting, writes it and sets the check marks of its items.
    void toggleOption(bool& option, const char* key);

    AppContext& ctx_;
    MenuBuilder& menus_;
    Toolbar& toolbar_;
    StatusPanels& status_;
};
