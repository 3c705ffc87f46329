#pragma once
// The narrow context that the feature classes get instead of the whole window.
class TabSlots;
class IniFile;
struct GlobalOptions;
class Prompts;
class CommandRegistry;
class QWidget;

// What the window itself offers to commands.
class WindowServices {
public:
    virtual ~WindowServices() = default;
    virtual void RefreshControls() = 0;
    virtual void RefreshStatus() = 0;
    virtual void FormResize() = 0;
    virtual QWidget* mainWidget() = 0;
};

struct AppContext {
    TabSlots& tabs;
    IniFile& ini;
    GlobalOptions& options;
    Prompts& prompts;
    WindowServices& window;
    CommandRegistry& commands;
};
