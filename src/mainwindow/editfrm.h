// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: it owns the controls and builds its menus from the menu
// table; the commands live on the feature classes it hands a context to.
#include "app/inifile.h"
#include "app/settings.h"
#include "core/appcontext.h"
#include "core/commandregistry.h"
#include "core/menubuilder.h"
#include "view/refresh.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class ColumnMenu;
class Prompts;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class ShortcutDispatch;
class SingleInstance;
class StatusPanels;
class TabSlots;
class TextEditor;
class Toolbar;
class WindowFeatures;

class TEditfrm : public QMainWindow, public WindowServices {
    Q_OBJECT
public:
    // prompts: where questions go; nullptr shows real dialogs.
    explicit TEditfrm(Prompts* prompts = nullptr, QWidget* parent = nullptr);
    ~TEditfrm() override;

    // Start-up in its fixed order; arguments without the program name.
    void start(const QStringList& arguments);
    // A request handed over by a second start.
    void openHandedOver(QString payload);
    // Takes the requests that later starts hand to this running copy.
    void listenTo(SingleInstance& instance);

    // Runs a handler of the menu table; settings-file errors end the command with the error box.
    void runCommand(const QString& handler, int tag = 0);
    void runCommandWith(const std::function<void()>& command);

    void RefreshControls() override;
    void RefreshStatus() override;
    void relayout() override;
    void RefreshFileStatus();
    // After handlers were added to the registry: enables their items.
    void enableBuiltItems();
    // The menus' items as they open.
    void updateFileMenu();
    void updateEditMenu();
    void updateOptionsMenu();
    void updateNewFileDefaultsMenu();
    QWidget* mainWidget() override { return this; }
    QAction* menuItem(const QString& name) override { return item(name); }
    void showProgress(const QString& text) override;
    void showNotice(const QString& text) override;
    void whenIdle(std::function<void()> work) override;

    TabSlots& tabs() { return *tabs_; }
    IniFile& ini() { return ini_; }
    GlobalOptions& options() { return options_; }
    CommandRegistry& commands() { return commands_; }
    MenuBuilder& menus() { return menus_; }
    // The feature classes the window builds on its context.
    WindowFeatures& features() { return *features_; }
    AppContext& context() { return ctx_; }
    TextEditor* ActiveEditor() const;
    QAction* item(const QString& name) const { return menus_.action(name); }
    Toolbar& toolbar() { return *toolbar_; }
    QWidget* statusBarPanel() const;
    // Status panels by place from the left, 1 to 6.
    QLabel* statusPanel(int place) const;
    QWidget* notebook() const;
    QTabBar* tabSet() const { return tabSet_; }
    // 1: the editor's pop-up, 2: the toolbar's, 3: the macros'.
    QMenu* popupMenu(int n) const { return n == 1 ? editorMenu_ : n == 2 ? toolbarMenu_ : macroMenu_; }
    // The macro pop-up as shown: its items in columns.
    ColumnMenu* macroPopup() const { return macroColumns_; }
    ShortcutDispatch& shortcutDispatch() { return *dispatch_; }
    bool clipboardHasText() const { return clipboardHasText_; }

    bool ShiftAtStart = false;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Writes the place and the workspace, then asks each tab's save question;
    // false keeps the window open.
    bool mayClose();
    void settingsNotKept(const SettingsWriteError& error);
    void reportSettingsProblem();
    // Runs a step whose settings writes may fail; false when one did (said once).
    [[nodiscard]] bool keepGoing(const std::function<void()>& step);
    void buildControls();
    void buildMenus();
    void registerWindowCommands();
    void applyItemStates(const std::vector<view::ItemState>& states);
    bool handlerBuilt(const QString& itemName) const;
    view::DocumentState documentState() const;

    IniFile ini_;
    GlobalOptions options_;
    std::unique_ptr<Prompts> ownPrompts_;
    Prompts* prompts_;
    CommandRegistry commands_;
    MenuBuilder menus_;

    Toolbar* toolbar_ = nullptr;
    QStackedWidget* notebook_ = nullptr;
    QTabBar* tabSet_ = nullptr;
    StatusPanels* statusPanels_ = nullptr;
    ShortcutDispatch* dispatch_ = nullptr;
    // Values of features that keep their own state (the Spike store, the last
    // search): each feature sets its source; unset ones count as empty.
    view::RefreshSources sources_;
    bool clipboardHasText_ = false;
    bool viewApplied_ = false;
    QMenu* editorMenu_ = nullptr;
    QMenu* toolbarMenu_ = nullptr;
    QMenu* macroMenu_ = nullptr;
    ColumnMenu* macroColumns_ = nullptr;

    TabSlots* tabs_ = nullptr;
    AppContext ctx_;
    std::unique_ptr<WindowFeatures> features_;
    bool placedOnScreen_ = false;
};
