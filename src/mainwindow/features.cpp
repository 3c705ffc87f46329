// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/features.h"

#include "filewatch/filewatch.h"

// Builds the features in the header's declaration order, so members passed on to others, such as
// fileCommands for quickCommands, must stay declared before them.
WindowFeatures::WindowFeatures(AppContext& context, FeatureControls controls)
    : tabCommands(context),
      fileCommands(context),
      viewCommands(context, controls.menus, controls.toolbar, controls.status),
      fontCommands(context),
      optionsCommands(context, viewCommands, fontCommands),
      searchCommands(context),
      textCommands(context),
      keyCommands(context),
      printCommands(context),
      quickCommands(context, fileCommands),
      popupMenus(context),
      dialogCommands(context),
      recoveryCommands(context, fileCommands, controls.owner),
      fileWatch(*new FileWatch(context, controls.owner)),
      macroCommands(context, std::move(controls.showMacroPopup))
{
    // Captures this, so the object must stay at its address. The print result is dropped: after
    // "/P" the tab goes on to Close either way.
    fileCommands.PrintDocument = [this](Document& tab) { (void)printCommands.Print(tab); };
}
