// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's feature classes, each built on the narrow context. They meet
// only here, where one serves another: the file commands bring files into
// tabs for Quick and crash recovery (as their DocumentFiles) and have "/P"
// files printed; the Options commands drive the view's and the fonts'.
#include "crashrecovery/recoverycommands.h"
#include "dialogs/dialogcommands.h"
#include "dialogs/popupmenus.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/tabcommands.h"
#include "printing/printcommands.h"
#include "quick/quickcommands.h"
#include "search/searchcommands.h"
#include "textcmds/keycommands.h"
#include "textcmds/macrocommands.h"
#include "textcmds/textcommands.h"
#include "view/fontcommands.h"
#include "view/optionscommands.h"
#include "view/viewcommands.h"

#include <functional>

class FileWatch;
class MenuBuilder;
class QObject;
class QPoint;
class StatusPanels;
class Toolbar;

// The window's controls that features work on directly.
struct FeatureControls {
    MenuBuilder& menus;
    Toolbar& toolbar;
    StatusPanels& status;
    std::function<void(const QPoint&)> showMacroPopup;
    QObject* owner;   // the window: parent of the tabs' journals and the file watch
};

class WindowFeatures {
public:
    WindowFeatures(AppContext& context, FeatureControls controls);

    TabCommands tabCommands;
    FileCommands fileCommands;
    ViewCommands viewCommands;
    FontCommands fontCommands;
    OptionsCommands optionsCommands;
    SearchCommands searchCommands;
    TextCommands textCommands;
    KeyCommands keyCommands;
    PrintCommands printCommands;
    QuickCommands quickCommands;
    PopupMenus popupMenus;
    DialogCommands dialogCommands;
    RecoveryCommands recoveryCommands;
    FileWatch& fileWatch;
    MacroCommands macroCommands;
};
