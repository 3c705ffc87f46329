// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A long search or replace shows how far it got and lets the window repaint;
// whatever could change a document meanwhile waits.
#include "app/waitcursor.h"
#include "core/documentsbusy.h"
#include "core/progressdisplay.h"

struct SearchWork {
    SearchWork(WindowServices& window, const QString& what) : progress(window, what) {}

    WaitCursor hourglass;
    DocumentsBusy busy;
    ProgressDisplay progress;
};
