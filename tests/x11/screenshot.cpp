// SPDX-License-Identifier: GPL-3.0-or-later
// The README's picture of the main window, taken on demand by the X11 test
// program (see main.cpp), never as one of its tests.
#include "x11env.h"

#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "core/tabslots.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QFile>
#include <QTest>
#include <cstdio>

namespace x11env {

bool takeScreenshot(const QString& target)
{
    // Removed before the window is made, so that settings saved there cannot shape the picture.
    QFile::remove(testenv::configDir() + QStringLiteral("/TABQUILL.INI"));
    const QString dir = testenv::freshDir(QStringLiteral("shot"));
    const QString file = testenv::writeFile(dir + QStringLiteral("/shopping-list.txt"),
        "Saturday market\n"
        "\n"
        "\tbread, two loaves\n"
        "\tapples (the sour ones)\n"
        "\tcheese\n"
        "\n"
        "Hardware shop\n"
        "\n"
        "\tpicture hooks\n"
        "\tsandpaper, fine\n");
    // Declared before the window, which is given its address, and therefore destroyed after it.
    ScriptedPrompts prompts;
    TEditfrm window(&prompts);
    window.start({file});
    window.show();
    window.resize(640, 400);
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("No screenshot: the window was not shown\n");
        return false;
    }
    // Lines count from 1, so the caret stands on the line with the apples.
    window.tabs().editor(1)->setCaretPos(TextPos{4, 8});
    window.RefreshControls();
    // Lets pending events run before the picture is taken.
    QTest::qWait(300);
    // grab() has the widget draw itself, so other windows on the screen do not show. The format is
    // given, whatever the target's ending.
    if (!window.grab().save(target, "PNG")) {
        std::printf("No screenshot: cannot write %s\n", qPrintable(target));
        return false;
    }
    std::printf("Wrote %s\n", qPrintable(target));
    return true;
}

}  // namespace x11env
