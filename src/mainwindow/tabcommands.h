#pragma once
// Changing tabs by key, and putting a tab back to the new-file defaults.
struct AppContext;

// Puts the active slot back to the new-file defaults.
void ResetTabOptions(AppContext& ctx);

class TabCommands {
public:
    explicit TabCommands(AppContext& context);

    void GotoTab(int tag);      // Alt+1..Alt+8: tab Tag + 1
    void Last1Click();          // F6, Ctrl+Tab: back to the last accessed tab
    void NilClick() {}          // Shift+Tab, Shift+Ctrl+Tab: taken away from the editor
    void ResetTabOptions();     // the active slot

private:
    AppContext& ctx_;
};
