// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The narrow context that the feature classes get instead of the whole window.
#include <functional>

class TabSlots;
class IniFile;
struct GlobalOptions;
class Prompts;
class CommandRegistry;
class QWidget;
class QAction;
class QString;

// What the window itself offers to commands.
class WindowServices {
public:
    virtual ~WindowServices() = default;
    virtual void RefreshControls() = 0;
    virtual void RefreshStatus() = 0;
    // The layout pass over the bands, which also hands the editors the trim
    // and real-tab switches.
    virtual void relayout() = 0;
    virtual QWidget* mainWidget() = 0;
    // A menu action by its name in the menu table ("rec1", "sepRecent"), or nullptr.
    virtual QAction* menuItem(const QString& name) = 0;
    // Progress of a long load or save in the status bar; empty text clears it.
    virtual void showProgress(const QString& text) = 0;
    // A notice in the status bar's last panel for what failed without a
    // message box; it stays until the user's next key, click or command.
    virtual void showNotice(const QString& text) = 0;
    // Runs work as a command, at once or, while a document loads or saves,
    // once that is over.
    virtual void whenIdle(std::function<void()> work) = 0;
};

struct AppContext {
    TabSlots& tabs;
    IniFile& ini;
    GlobalOptions& options;
    Prompts& prompts;
    WindowServices& window;
    CommandRegistry& commands;
};
