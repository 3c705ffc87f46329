// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/editfrm.h"

#include "app/prompts.h"
#include "app/singleinstance.h"
#include "app/waitcursor.h"
#include "dialogs/filters.h"
#include "editor/texteditor.h"
#include "crashrecovery/interruptedsaves.h"
#include "mainwindow/features.h"
#include "mainwindow/shortcutdispatch.h"
#include "mainwindow/tabsetcursor.h"
#include "core/accessibility.h"
#include "core/columnmenu.h"
#include "core/commandtable.h"
#include "core/documentsbusy.h"
#include "core/tabslots.h"
#include "view/fonts.h"
#include "view/layout.h"
#include "view/statuspanels.h"
#include "view/toolbar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>

namespace {
const QString appTitle = QStringLiteral("Tabquill");
const QString& editSection = SettingsKeys::EditWindow;
constexpr PositionDefaults mainWindowDefaults{-1, -1, 590, 360};

bool shiftIsDown()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

bool clipboardHoldsText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}
}

TEditfrm::TEditfrm(Prompts* prompts, QWidget* parent)
    : QMainWindow(parent),
      ini_(settingsFilePath()),
      ownPrompts_(prompts ? nullptr : std::make_unique<QtPrompts>(this)),
      prompts_(prompts ? prompts : ownPrompts_.get()),
      menus_(this, [this](const menu::Row& row) { runCommand(row.handler, row.tag); }),
      notebook_(new QStackedWidget),
      tabSet_(new QTabBar),
      tabs_(new TabSlots(notebook_, tabSet_, this)),
      ctx_{*tabs_, ini_, options_, *prompts_, *this, commands_}
{
    setObjectName(QStringLiteral("Editfrm"));
    accessibility::install();
    buildControls();
    features_ = std::make_unique<WindowFeatures>(
        ctx_, FeatureControls{.menus = menus_,
                              .toolbar = *toolbar_,
                              .status = *statusPanels_,
                              .showMacroPopup = [this](const QPoint& at) { macroColumns_->popup(at); },
                              .owner = this});
    sources_.spikeLength = [this] { return features_->textCommands.spike().size(); };
    sources_.hasFindText = [this] { return !features_->searchCommands.LastFindText.isEmpty(); };
    sources_.hasGotoPhrase = [this] { return !features_->searchCommands.LastGoToPhrase.isEmpty(); };
    registerWindowCommands();
    buildMenus();
    dispatch_ = new ShortcutDispatch(this, menus_, menu::mainMenuRows());
    // The panels too: the new editor's focus event is missing while another window is active.
    connect(tabs_, &TabSlots::tabClicked, this, [this] { RefreshStatus(); RefreshControls(); });
    // The modified mark and the path follow every save, load, rename and change of tab.
    connect(tabs_, &TabSlots::activeFileChanged, this, [this] { RefreshFileStatus(); });
    // A notice stays until the user picks a tab, types, clicks or runs a command.
    connect(tabSet_, &QTabBar::tabBarClicked, this, [this] { statusPanels_->clearNotice(); });
}

TEditfrm::~TEditfrm() = default;

TextEditor* TEditfrm::ActiveEditor() const { return tabs_->ActiveEditor(); }

void TEditfrm::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("EditfrmClient"));
    setCentralWidget(central);
    toolbar_ = new Toolbar(central, [this](const QString& handler) { runCommand(handler); });
    toolbar_->setStatusTip(QStringLiteral(" "));   // a blank long hint clears the hint panel
    toolbar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(toolbar_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { toolbarMenu_->popup(toolbar_->mapToGlobal(at)); });
    notebook_->setParent(central);
    notebook_->setObjectName(QStringLiteral("Notebook1"));
    // Each page's editor stands 1 pixel in from the notebook's edges and 6 above its bottom.
    notebook_->layout()->setContentsMargins(1, 1, 1, 6);
    tabSet_->setParent(central);
    tabSet_->setObjectName(QStringLiteral("TabSet1"));
    tabSet_->setAccessibleName(tr("Tabs"));
    tabSet_->setShape(QTabBar::RoundedSouth);
    tabSet_->setFocusPolicy(Qt::NoFocus);
    tabSet_->setDrawBase(false);
    tabSet_->setExpanding(false);
    tabSet_->setStatusTip(tr("Select another tab"));
    FollowTabsWithHandCursor(*tabSet_);
    statusPanels_ = new StatusPanels(central, *tabs_, options_);
    clipboardHasText_ = clipboardHoldsText();
    // Followed from the change signal: no question to the clipboard's owner per keystroke.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        clipboardHasText_ = clipboardHoldsText();
        RefreshControls();
    });
    for (TextEditor* editor : tabs_->editors()) {
        connect(editor, &TextEditor::showStatus, this, [this] { statusPanels_->RefreshStatus(); });
        connect(editor, &TextEditor::editorKeyPressed, this, [this] {
            statusPanels_->clearNotice();
            RefreshControls();
        });
        connect(editor, &TextEditor::editorMousePressed, this, [this] {
            statusPanels_->clearNotice();
            RefreshControls();
        });
        // Ctrl+wheel is the zoom keys' command, on the tab it turned in (the shown one).
        connect(editor, &TextEditor::zoomRequested, this, [this](int steps) {
            runCommand(steps > 0 ? QStringLiteral("ZoomInClick") : QStringLiteral("ZoomOutClick"), qAbs(steps));
        });
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(editor, &QWidget::customContextMenuRequested, this,
                [this, editor](const QPoint& at) { editorMenu_->popup(editor->mapToGlobal(at)); });
    }
}

void TEditfrm::registerWindowCommands()
{
    bindCommands(ctx_, *this, {{"Close1Click", &TEditfrm::close}});
}

void TEditfrm::buildMenus()
{
    menus_.buildMenuBar(menuBar(), menu::mainMenuRows());
    editorMenu_ = menus_.buildPopup(this, QStringLiteral("PopupMenu1"), menu::editorPopupRows());
    toolbarMenu_ = menus_.buildPopup(this, QStringLiteral("PopupMenu2"), menu::toolbarPopupRows());
    macroMenu_ = menus_.buildPopup(this, QStringLiteral("PopupMenu3"), menu::macroPopupRows());
    macroColumns_ = new ColumnMenu(macroMenu_, this);
    macroColumns_->setObjectName(QStringLiteral("MacroColumns"));
    connect(menus_.menu(QStringLiteral("File1")), &QMenu::aboutToShow, this, [this] { updateFileMenu(); });
    connect(menus_.menu(QStringLiteral("Edit1")), &QMenu::aboutToShow, this, [this] { updateEditMenu(); });
    connect(menus_.menu(QStringLiteral("Options1")), &QMenu::aboutToShow, this, [this] { updateOptionsMenu(); });
    connect(menus_.menu(QStringLiteral("NewFileDefaults1")), &QMenu::aboutToShow, this,
            [this] { updateNewFileDefaultsMenu(); });
    // Menus whose refresh belongs to a feature run that feature's handler on opening.
    const struct {
        const char* menu;
        CommandName handler;
    } onOpen[] = {
        {"Quick1", "Quick1Click"},         {"SystemFiles1", "SystemFiles1Click"}, {"Global1", "Global1Click"},
        {"PopupMenu1", "PopupMenu1Popup"}, {"PopupMenu2", "PopupMenu2Popup"},     {"PopupMenu3", "PopupMenu3Popup"},
    };
    for (const auto& [menuName, handler] : onOpen) {
        const QString name = handler.toString();
        connect(menus_.menu(QString::fromLatin1(menuName)), &QMenu::aboutToShow, this, [this, name] {
            if (commands_.has(name))
                runCommandWith([this, &name] { commands_.run(name, 0); });
        });
    }
    features_->viewCommands.followMenuHints();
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
    // A command that arrives while a document loads or saves runs after it.
    if (DocumentsBusy::active()) {
        DocumentsBusy::whenIdle(this, [this, handler, tag] { runCommand(handler, tag); });
        return;
    }
    statusPanels_->clearNotice();
    runCommandWith([this, &handler, tag] { commands_.run(handler, tag); });
    // Menus, shortcuts and toolbar follow whatever the command changed.
    RefreshControls();
}

void TEditfrm::runCommandWith(const std::function<void()>& command)
{
    try {
        command();
    } catch (const SettingsWriteError& error) {
        settingsNotKept(error);
    }
    reportSettingsProblem();
}

// The settings file cannot be written: said once, with its path and the
// reason; the settings stay in memory and the program goes on.
void TEditfrm::settingsNotKept(const SettingsWriteError&) { reportSettingsProblem(); }

// Also a problem found without a throw (a file that cannot be read, a write
// made by a guard going out of scope), or thrown and caught by a feature
// that went on without it (the Recent list).
void TEditfrm::reportSettingsProblem() { ReportSettingsProblem(ini_, *prompts_); }

bool TEditfrm::keepGoing(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const SettingsWriteError& error) {
        settingsNotKept(error);
        return false;
    }
}

bool TEditfrm::handlerBuilt(const QString& itemName) const
{
    const menu::Row* row = menus_.row(itemName);
    return !row || row->handler.isEmpty() || commands_.has(row->handler);
}

// An item whose command is not built stays disabled whatever its rule says.
void TEditfrm::applyItemStates(const std::vector<view::ItemState>& states)
{
    for (const view::ItemState& state : states) {
        QAction* action = item(state.name);
        if (!action)
            continue;
        if (state.enabled)
            action->setEnabled(*state.enabled && handlerBuilt(state.name));
        if (state.checked)
            action->setChecked(*state.checked);
        if (state.visible)
            action->setVisible(*state.visible);
        if (state.caption && action->text() != *state.caption)
            action->setText(*state.caption);
    }
}

view::DocumentState TEditfrm::documentState() const
{
    const Document& tab = tabs_->active();
    const TextEditor* editor = &tab.editor();
    view::DocumentState d;
    d.untitled = tab.isUntitled();
    d.modified = tab.modified();
    d.empty = editor->textSize() == 0;
    d.hasSelection = editor->hasHighlight();
    d.canUndo = editor->canUndo();
    d.canRedo = editor->canRedo();
    d.clipboardHasText = clipboardHasText_;
    d.lineCount = editor->lineCount();
    d.wordWrap = tab.wordWrap();
    d.wrapToWindow = !tab.paperWrap();
    d.autoIndent = tab.autoIndent();
    d.spikeLength = sources_.spikeLength ? sources_.spikeLength() : 0;
    d.shiftTabs = options_.shiftTabs;
    d.shiftNum = options_.shiftNum;
    d.hasFindText = sources_.hasFindText && sources_.hasFindText();
    d.hasGotoPhrase = sources_.hasGotoPhrase && sources_.hasGotoPhrase();
    d.lastTabRecorded = tabs_->LastAccessedTab >= 1;
    // The recent list shows rec1 exactly while its first entry is filled.
    const QAction* firstRecent = item(QStringLiteral("rec1"));
    d.firstRecentNotEmpty = firstRecent && firstRecent->isVisible();
    d.ownFont = options_.ownFont;
    const QFont font = tab.font();
    d.bold = font.bold();
    d.italic = font.italic();
    d.fontName = font.family();
    d.fontPointSize = font.pointSize();
    d.slotLeftMargin = tab.leftMargin();
    d.slotRightMargin = tab.rightMargin();
    d.slotTabSize = tab.tabSize();
    d.defaultLeftMargin = options_.globalLeftMargin;
    d.defaultRightMargin = options_.globalRightMargin;
    d.defaultTabSize = options_.globalTabSize;
    return d;
}

void TEditfrm::updateFileMenu() { applyItemStates(view::fileMenuStates(documentState())); }

void TEditfrm::updateEditMenu() { applyItemStates(view::editMenuStates(documentState())); }

void TEditfrm::updateOptionsMenu() { applyItemStates(view::optionsMenuStates(documentState())); }

void TEditfrm::updateNewFileDefaultsMenu() { applyItemStates(view::newFileDefaultsStates(documentState())); }

void TEditfrm::RefreshControls()
{
    const view::DocumentState d = documentState();
    const view::ToolbarState t = view::toolbarState(d);
    const auto enable = [this](const char* name, bool on) {
        QToolButton* button = toolbar_->button(QString::fromLatin1(name));
        const auto& table = view::toolbarControls();
        for (const view::ToolbarControl& c : table)
            if (qstrcmp(c.name, name) == 0)
                on = on && commands_.has(c.handler);
        button->setEnabled(on);
    };
    enable("sbNew", t.newEnabled);
    enable("sbOpen", true);
    enable("sbSave", t.saveEnabled);
    enable("sbPrint", t.printEnabled);
    enable("sbCut", t.cutEnabled);
    enable("sbCopy", t.copyEnabled);
    enable("sbPaste", t.pasteEnabled);
    enable("sbFind", t.findEnabled);
    enable("sbMacro", true);
    enable("sbWrap", true);
    enable("sbEWrap", true);
    enable("sbFont", true);
    toolbar_->button(QStringLiteral("sbWrap"))->setChecked(t.wrapDown);
    toolbar_->button(QStringLiteral("sbEWrap"))->setChecked(t.eWrapDown);
    toolbar_->button(QStringLiteral("sbSizeUp"))->setEnabled(commands_.has(view::largerFont));
    toolbar_->button(QStringLiteral("sbSizeDown"))->setEnabled(commands_.has(view::smallerFont));
    toolbar_->setHint(toolbar_->button(QStringLiteral("sbFont")), t.fontHint);
    toolbar_->setHint(toolbar_->sizeButton(), t.sizeHint);
    applyItemStates(view::fileMenuStates(d));
    applyItemStates(view::editMenuStates(d));
    // The Options menu's check marks too: a screen reader reads them while the menu is closed.
    applyItemStates(view::optionsMenuStates(d));
}

QWidget* TEditfrm::statusBarPanel() const { return statusPanels_; }

QLabel* TEditfrm::statusPanel(int place) const { return statusPanels_->panel(place); }

QWidget* TEditfrm::notebook() const { return notebook_; }

void TEditfrm::RefreshStatus() { statusPanels_->RefreshStatus(); }

void TEditfrm::RefreshFileStatus() { statusPanels_->RefreshFileStatus(); }

void TEditfrm::showProgress(const QString& text) { statusPanels_->showProgress(text); }

void TEditfrm::showNotice(const QString& text) { statusPanels_->showNotice(text); }

void TEditfrm::whenIdle(std::function<void()> work)
{
    // At once or later, a command like any other: a refused settings write
    // ends it with the error box, and the controls follow what it changed.
    DocumentsBusy::whenIdle(this, [this, work = std::move(work)] {
        runCommandWith(work);
        RefreshControls();
    });
}

void TEditfrm::relayout()
{
    QWidget* client = centralWidget();
    view::LayoutInput in;
    in.clientWidth = client->width();
    in.clientHeight = client->height();
    in.toolbar = options_.toolbar;
    in.statusbar = options_.statusbar;
    in.buttonHeight = toolbar_->buttonHeight();
    in.tabSetHeight = tabSet_->sizeHint().height();
    in.panelWidths = statusPanels_->panelWidths();
    const view::Layout out = view::computeLayout(in);
    toolbar_->setGeometry(0, 0, in.clientWidth, out.toolbarHeight);
    toolbar_->placeControls();
    statusPanels_->place(out.statusBar, out.pathPanelWidth);
    notebook_->setGeometry(out.notebook);
    tabSet_->setGeometry(out.tabSet);
    // QScintilla wraps to its window by itself, so a window wrap needs no new column here.
    for (TextEditor* editor : tabs_->editors()) {
        editor->setTrimEnds(options_.trimEnds);
        editor->setRealTabs(options_.realTabs);
    }
}

bool TEditfrm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // The application's hint event goes to the last panel only while help hints are on.
        if (options_.displayHints)
            statusPanels_->HintToStatus(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TEditfrm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    relayout();
}

void TEditfrm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A place saved under another monitor layout could leave the window off
    // the screen; checked once shown, when its frame is known.
    if (!placedOnScreen_) {
        placedOnScreen_ = true;
        KeepOnScreen(*this);
    }
    if (!viewApplied_) {
        // A window shown without start-up still gets its view settings.
        viewApplied_ = true;
        features_->viewCommands.applyViewSettings();
        RefreshStatus();
    }
    RefreshControls();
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
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url.toLocalFile());
    event->acceptProposedAction();
    if (files.isEmpty())
        return;
    statusPanels_->clearNotice();
    runCommandWith([this, files] { features_->fileCommands.openDropped(files); });
    RefreshControls();
}

void TEditfrm::start(const QStringList& arguments)
{
    WaitCursor hourglass;
    if (shiftIsDown())
        ShiftAtStart = true;
    setWindowTitle(appTitle);
    // Quick list, macro hints and the find state are prepared by their features.
    options_ = readGlobalOptions(ini_);
    // The first file is read while the rest of the window is set up.
    const QList<OpenRequest> files = openRequestsFromArguments(arguments);
    features_->fileCommands.PrepareCommandLineFiles(files);
    features_->optionsCommands.checkDefaults();
    resize(590, 360);
    RestoreWindowPosition(*this, ini_, editSection, mainWindowDefaults);
    // The window is shown only once start-up has loaded its files, so that
    // the loading is not seen.
    // Settings that cannot be written stop nothing: start-up goes on with
    // them in memory and says so once, at its end, so that no message box
    // lets a hand-off in while the files are still coming.
    const auto step = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const SettingsWriteError&) {
            // Said by reportSettingsProblem() below.
        }
    };
    if (!options_.installed) {
        step([this] {
            WriteDefaultFilters(ini_);
            ini_.writeBool(SettingsKeys::Section, SettingsKeys::Installed, true);
        });
        options_.installed = true;
    }
    options_.filterDefault = ini_.readInteger(SettingsKeys::Section, SettingsKeys::FilterDefault, 1);
    step([this] { features_->quickCommands.LoadQuickList(); });
    features_->fileCommands.LoadRecentFiles();
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        Document& tab = tabs_->document(slot);
        tab.makeUntitled();
        tab.setModified(false);
        tab.setLeftMargin(-1);
        tab.setRightMargin(-1);
        tab.setTabSize(-1, options_.globalTabSize);
    }
    features_->fontCommands.ApplyDefaultFont(true);
    tabs_->SelectTab(1);
    // Toolbar hints, toolbar and status bar visibility, button size.
    viewApplied_ = true;
    features_->viewCommands.applyViewSettings();
    tabs_->LastAccessedTab = -1;
    if (shiftIsDown())
        ShiftAtStart = true;
    step([this, &files] {
        // Tab 1 is active and empty: the first file goes there, the rest as
        // with a drop.
        if (!files.isEmpty()) {
            (void)features_->fileCommands.OpenCommandLineFiles(files);
        } else if (options_.workspace && !ShiftAtStart) {
            features_->fileCommands.RestoreWorkspace();
        }
    });
    // The unsaved work of a run that did not end normally, once the files are back.
    step([this] { (void)features_->recoveryCommands.RecoverAtStart(); });
    // A save cut off while it rewrote a file in place left the old text in a copy.
    step([this] { (void)OfferInterruptedSaves(ctx_, features_->fileCommands); });
    setAcceptDrops(true);
    if (options_.maxBigState)
        setWindowState(windowState() | Qt::WindowMaximized);
    RefreshStatus();
    RefreshControls();
    features_->fontCommands.startupComplete();
    reportSettingsProblem();
}

void TEditfrm::openHandedOver(QString payload)
{
    // A request while a document loads or saves waits for it.
    if (DocumentsBusy::active()) {
        DocumentsBusy::whenIdle(this, [this, payload] { runCommandWith([this, payload] { openHandedOver(payload); }); });
        return;
    }
    // An empty name opens nothing and takes no tab.
    const auto files = parseOpenRequestPayload(payload);
    if (files.isEmpty())
        return;
    // Only files left open bring the window forward, not those printed.
    if (features_->fileCommands.OpenCommandLineFiles(files) > 0) {
        show();
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }
    RefreshControls();
}

void TEditfrm::listenTo(SingleInstance& instance)
{
    // Requests wait on their socket while a document loads or saves, so the
    // second start's answer still means its file is open.
    // Nor does one run inside a dialog's event loop (Open, a message box).
    instance.setReadyCheck([] { return !DocumentsBusy::active() && !QApplication::activeModalWidget(); });
    connect(&instance, &SingleInstance::raiseRequest, this, [this](const Activation& activation) {
        if (isMinimized())
            showNormal();
        raise();
        // With the second start's startup id or token, so that the desktop
        // lets the window come forward and its launcher stops waiting.
        BringForward(*this, activation);
    });
    connect(&instance, &SingleInstance::openRequest, this,
            [this](const QString& payload) { runCommandWith([this, payload] { openHandedOver(payload); }); });
}

bool TEditfrm::mayClose()
{
    // A settings file that cannot be written never keeps the program from closing.
    (void)keepGoing([this] {
        SaveWindowPosition(*this, ini_, editSection);
        ini_.writeBool(SettingsKeys::Section, SettingsKeys::MaxBigState, isMaximized());
        features_->fileCommands.WriteWorkspace();
    });
    reportSettingsProblem();
    if (shiftIsDown())
        return false;
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        Proceed proceed = Proceed::Go;
        (void)keepGoing([&] { proceed = features_->fileCommands.AskSaveChangesAndRecord(tabs_->document(slot)); });
        reportSettingsProblem();
        if (proceed == Proceed::Stop)
            return false;
    }
    tabs_->SelectTab(1);
    return true;
}

void TEditfrm::closeEvent(QCloseEvent* event)
{
    // Closed while a document loads or saves: asked again once it is done.
    if (DocumentsBusy::active()) {
        event->ignore();
        DocumentsBusy::whenIdle(this, [this] { close(); });
        return;
    }
    if (!mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    features_->recoveryCommands.DiscardAll();
    features_->dialogCommands.closeNotes();
    QApplication::quit();
}
