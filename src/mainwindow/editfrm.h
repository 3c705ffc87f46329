#pragma once
// The main window: it owns the controls and builds its menus from the menu
// table; the commands live on the feature classes it hands a context to.
#include "app/inifile.h"
#include "app/settings.h"
#include "mainwindow/appcontext.h"
#include "mainwindow/commandregistry.h"
#include "mainwindow/menubuilder.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class Prompts;
class SingleInstance;
class QStackedWidget;
class QTabBar;
class QMenu;
class TabSlots;
class TabCommands;
class FileCommands;
class TextEditor;

class TEditfrm : public QMainWindow, public WindowServices {
    Q_OBJECT
public:
    // prompts: where questions go; nullptr shows real dialogs.
    explicit TEditfrm(Prompts* prompts = nullptr, QWidget* parent = nullptr);
    ~TEditfrm() override;

    // Start-up in its fixed order; arguments without the program name.
    void FormCreate(const QStringList& arguments);
    // A request handed over by a second start.
    void WMOpenRequest(QString payload);
    // Takes the requests that later starts hand to this running copy.
    void listenTo(SingleInstance& instance);

    // Runs a handler of the menu table; settings-file errors end the command with the error box.
    void runCommand(const QString& handler, int tag = 0);
    void runCommandWith(const std::function<void()>& command);

    void RefreshControls() override;
    void RefreshStatus() override;
    void FormResize() override;
    QWidget* mainWidget() override { return this; }
    QAction* menuItem(const QString& name) override { return item(name); }
    void showProgress(const QString& text) override;

    TabSlots& tabs() { return *tabs_; }
    IniFile& ini() { return ini_; }
    GlobalOptions& options() { return options_; }
    Prompts& prompts() { return *prompts_; }
    CommandRegistry& commands() { return commands_; }
    MenuBuilder& menus() { return menus_; }
    FileCommands& fileCommands() { return *fileCommands_; }
    TabCommands& tabCommands() { return *tabCommands_; }
    AppContext& context() { return ctx_; }
    TextEditor* ActiveEditor() const;
    QAction* item(const QString& name) const { return menus_.action(name); }

    bool ShiftAtStart = false;
    int StartLeft = 0;
    int StartShowCmd = 0;     // show commands are not passed to programs on Linux
    bool IsWin95 = true;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool FormCloseQuery();
    void buildControls();
    void buildMenus();
    void registerWindowCommands();
    void enableBuiltItems();
    void File1Click();
    void Edit1Click();

    IniFile ini_;
    GlobalOptions options_;
    std::unique_ptr<Prompts> ownPrompts_;
    Prompts* prompts_;
    CommandRegistry commands_;
    MenuBuilder menus_;

    QWidget* BtnPnl = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QTabBar* TabSet1 = nullptr;
    QWidget* Panel1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;

    TabSlots* tabs_ = nullptr;
    AppContext ctx_;
    std::unique_ptr<TabCommands> tabCommands_;
    std::unique_ptr<FileCommands> fileCommands_;
};
