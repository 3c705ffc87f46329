// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changing tabs by key, and putting a tab back to the new-file defaults.
struct AppContext;
class Document;

// Puts a tab back to the new-file defaults: no wrap, no paper wrap, no auto
// indent, the default font, default margins and tab size.
void ResetTabOptions(AppContext& ctx, Document& tab);

class TabCommands {
public:
    explicit TabCommands(AppContext& context);

    void GotoTab(int tag);      // Alt+1..Alt+8: tab Tag + 1
    void backToLastTab();       // F6, Ctrl+Tab: back to the last accessed tab
    void ignoreKey() {}         // Shift+Tab, Shift+Ctrl+Tab: taken away from the editor

private:
    AppContext& ctx_;
};
