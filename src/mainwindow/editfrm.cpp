#include "mainwindow/editfrm.h"

#include "app/prompts.h"
#include "app/singleinstance.h"
#include "app/waitcursor.h"
#include "dialogs/filters.h"
#include "editor/texteditor.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/tabcommands.h"
#include "mainwindow/tabslots.h"
#include "view/fonts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>

namespace {
const QString appTitle = QStringLiteral("Tabquill");
const QString editSection = QStringLiteral("Edit");
constexpr PositionDefaults mainWindowDefaults{-1, -1, 590, 360};

bool shiftIsDown()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}
}

TEditfrm::TEditfrm(Prompts* prompts, QWidget* parent)
    : QMainWindow(parent),
      ini_(settingsFilePath()),
      ownPrompts_(prompts ? nullptr : std::make_unique<QtPrompts>(this)),
      prompts_(prompts ? prompts : ownPrompts_.get()),
      menus_(this, [this](const menu::Row& row) { runCommand(row.handler, row.tag); }),
      Notebook1(new QStackedWidget),
      TabSet1(new QTabBar),
      tabs_(new TabSlots(Notebook1, TabSet1, this)),
      ctx_{*tabs_, ini_, options_, *prompts_, *this, commands_}
{
    setObjectName(QStringLiteral("Editfrm"));
    buildControls();
    tabCommands_ = std::make_unique<TabCommands>(ctx_);
    fileCommands_ = std::make_unique<FileCommands>(ctx_);
    registerWindowCommands();
    buildMenus();
    connect(tabs_, &TabSlots::tabClicked, this, [this] { RefreshControls(); });
}

TEditfrm::~TEditfrm() = default;

TextEditor* TEditfrm::ActiveEditor() const { return tabs_->ActiveEditor(); }

void TEditfrm::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("EditfrmClient"));
    setCentralWidget(central);
    BtnPnl = new QWidget(central);
    BtnPnl->setObjectName(QStringLiteral("BtnPnl"));
    Notebook1->setParent(central);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    TabSet1->setParent(central);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setFocusPolicy(Qt::NoFocus);
    TabSet1->setDrawBase(false);
    TabSet1->setExpanding(false);
    TabSet1->setStatusTip(QStringLiteral("Select another tab"));
    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    for (TextEditor* editor : tabs_->editors()) {
        connect(editor, &TextEditor::showStatus, this, [this] { RefreshStatus(); });
        connect(editor, &TextEditor::editorKeyPressed, this, [this] { RefreshControls(); });
        connect(editor, &TextEditor::editorMousePressed, this, [this] { RefreshControls(); });
    }
}

void TEditfrm::registerWindowCommands()
{
    commands_.add(QStringLiteral("Close1Click"), [this](int) { close(); });
    commands_.add(QStringLiteral("goto2Click"), [](int) {});
    commands_.add(QStringLiteral("AlwaysOnTopClick"), [this](int) {
        // The check mark is the only record; every run starts without it.
        const bool on = item(QStringLiteral("AlwaysOnTop1"))->isChecked();
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (wasVisible)
            show();
    });
}

void TEditfrm::buildMenus()
{
    menus_.buildMenuBar(menuBar(), menu::mainMenuRows());
    PopupMenu1 = menus_.buildPopup(this, QStringLiteral("PopupMenu1"), menu::editorPopupRows());
    PopupMenu2 = menus_.buildPopup(this, QStringLiteral("PopupMenu2"), menu::toolbarPopupRows());
    PopupMenu3 = menus_.buildPopup(this, QStringLiteral("PopupMenu3"), menu::macroPopupRows());
    connect(menus_.menu(QStringLiteral("File1")), &QMenu::aboutToShow, this, [this] { File1Click(); });
    connect(menus_.menu(QStringLiteral("Edit1")), &QMenu::aboutToShow, this, [this] { Edit1Click(); });
    enableBuiltItems();
}

// Items whose command is not built yet stay disabled.
void TEditfrm::enableBuiltItems()
{
    for (auto it = menus_.actions().cbegin(); it != menus_.actions().cend(); ++it) {
        const menu::Row* row = menus_.row(it.key());
        if (!row || row->handler.isEmpty())
            continue;
        it.value()->setEnabled(commands_.has(row->handler));
    }
}

void TEditfrm::runCommand(const QString& handler, int tag)
{
    runCommandWith([this, &handler, tag] { commands_.run(handler, tag); });
}

void TEditfrm::runCommandWith(const std::function<void()>& command)
{
    try {
        command();
    } catch (const SettingsWriteError& error) {
        prompts_->message(error.message(), Prompts::Icon::Error, Prompts::Buttons::Ok);
    }
}

void TEditfrm::File1Click()
{
    // The full enabled rules of the File menu follow with the menu work.
    const bool untitled = tabs_->IsUntitled();
    const bool modified = ActiveEditor()->modified();
    const auto enableIfBuilt = [this](const char* name, bool on) {
        QAction* action = item(QString::fromLatin1(name));
        const menu::Row* row = menus_.row(QString::fromLatin1(name));
        if (action && row)
            action->setEnabled(on && commands_.has(row->handler));
    };
    enableIfBuilt("Update1", !untitled);
    enableIfBuilt("Backup1", !untitled);
    enableIfBuilt("New1", !untitled || modified);
    enableIfBuilt("New3", !untitled || modified);
    enableIfBuilt("Print1", !ActiveEditor()->isEmpty());
}

void TEditfrm::Edit1Click()
{
    const bool last = tabs_->LastAccessedTab != -1;
    item(QStringLiteral("Last1"))->setEnabled(last);
    item(QStringLiteral("Last2"))->setEnabled(last);
}

void TEditfrm::RefreshControls()
{
    File1Click();
    Edit1Click();
}

void TEditfrm::RefreshStatus() {}

void TEditfrm::showProgress(const QString& text)
{
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

void TEditfrm::FormResize()
{
    QWidget* client = centralWidget();
    const int width = client->width();
    const int height = client->height();
    constexpr int tabSetHeight = 24;
    Notebook1->setGeometry(4, 0, width - 8, height - tabSetHeight - 3);
    TabSet1->setGeometry(5, height - tabSetHeight - 2, width - 10, tabSetHeight);
}

void TEditfrm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TEditfrm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    RefreshControls();   // FormShow
}

void TEditfrm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Files dropped from a file manager: local file URLs only.
void TEditfrm::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    event->acceptProposedAction();
    if (!files.isEmpty())
        runCommandWith([this, files] { fileCommands_->WMDropFiles(files); });
}

void TEditfrm::FormCreate(const QStringList& arguments)
{
    WaitCursor hourglass;
    if (shiftIsDown())
        ShiftAtStart = true;
    setWindowTitle(appTitle);
    // Quick list, macro hints and the find state are prepared by their features.
    options_ = readGlobalOptions(ini_);
    resize(590, 360);
    RestoreWindowPosition(*this, ini_, editSection, mainWindowDefaults);
    // The window is shown only after start-up has loaded its files, which
    // takes the place of parking it off the screen.
    StartLeft = x();
    if (!options_.installed) {
        WriteDefaultFilters(ini_);
        ini_.writeBool(SettingsKeys::Section, QStringLiteral("Installed"), true);
        options_.installed = true;
    }
    options_.filterDefault = ini_.readInteger(SettingsKeys::Section, QStringLiteral("FilterDefault"), 1);
    // The Quick list is loaded by its feature.
    fileCommands_->LoadRecentFiles();
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        tabs_->makeUntitled(slot);
        tabs_->editor(slot)->setTabSize(options_.globalTabSize);
        tabs_->editor(slot)->setEditorFont(DefaultFont(options_));
    }
    tabs_->SelectTab(1);
    tabs_->LastAccessedTab = -1;
    if (shiftIsDown())
        ShiftAtStart = true;
    if (const auto request = openRequestFromArguments(arguments)) {
        fileCommands_->PrintMode = request->print;
        fileCommands_->OpenIntoActiveTab(request->fileName, tabs_->fileName(1), true, false);
        fileCommands_->PrintMode = false;
    } else if (options_.workspace && !ShiftAtStart) {
        fileCommands_->RestoreWorkspace();
    }
    setAcceptDrops(true);
    if (options_.maxBigState)
        setWindowState(windowState() | Qt::WindowMaximized);
    RefreshControls();
}

void TEditfrm::WMOpenRequest(QString payload)
{
    const auto request = parseOpenRequestPayload(payload);
    if (!request)
        return;
    if (!fileCommands_->ChooseTabForNewFile())
        return;
    fileCommands_->PrintMode = request->print;
    fileCommands_->OpenIntoActiveTab(request->fileName, tabs_->fileName(tabs_->activeSlot()), true, false);
    if (!fileCommands_->PrintMode) {
        show();
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }
    fileCommands_->PrintMode = false;
}

void TEditfrm::listenTo(SingleInstance& instance)
{
    connect(&instance, &SingleInstance::raiseRequest, this, [this] {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    });
    connect(&instance, &SingleInstance::openRequest, this,
            [this](const QString& payload) { runCommandWith([this, payload] { WMOpenRequest(payload); }); });
}

bool TEditfrm::FormCloseQuery()
{
    SaveWindowPosition(*this, ini_, editSection);
    ini_.writeBool(SettingsKeys::Section, QStringLiteral("MaxBigState"), isMaximized());
    fileCommands_->WriteWorkspace();
    if (shiftIsDown())
        return false;
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        tabs_->SelectTab(slot);
        if (!fileCommands_->AskSaveChangesAndRecord())
            return false;
    }
    tabs_->SelectTab(1);
    return true;
}

void TEditfrm::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    try {
        canClose = FormCloseQuery();
    } catch (const SettingsWriteError& error) {
        prompts_->message(error.message(), Prompts::Icon::Error, Prompts::Buttons::Ok);
    }
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}
