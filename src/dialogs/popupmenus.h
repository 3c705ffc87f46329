// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor and toolbar pop-up menus bring their items up to date as they open.
struct AppContext;

class PopupMenus {
public:
    explicit PopupMenus(AppContext& context);

    void updateEditorMenu();
    void updateToolbarMenu();

private:
    AppContext& ctx_;
};
