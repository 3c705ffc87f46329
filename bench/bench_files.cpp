// SPDX-License-Identifier: GPL-3.0-or-later
// File figures, in a private temporary home:
//  (a) saving a generated 64 MB file against cp of the same file,
//  (b) a start-up that restores a workspace of eight 8 MB files against the
//      sum of opening each of them alone.
// Prints the figures and PASS or FAIL for each target; exits 1 on a failure.
#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "mainwindow/features.h"
#include "core/tabslots.h"

#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <memory>

using namespace bench;

int main(int argc, char** argv)
{
    const PrivateHome home;
    QApplication app(argc, argv);
    SilentPrompts prompts;
    bool ok = true;
    const QString dir = home.file(QStringLiteral("files"));
    QDir().mkpath(dir);

    // (a) Save against cp, best of three each.
    {
        const QString big = dir + QStringLiteral("/Big.txt");
        if (!writeBytes(big, generatedText(bigBytes)))
            return 2;
        readThrough(big);
        TEditfrm window(&prompts);
        window.start({big});
        double save = 1e12;
        double copy = 1e12;
        for (int round = 0; round < 3; ++round) {
            copy = std::min(copy, cpMilliseconds(big, dir + QStringLiteral("/Copy%1.txt").arg(round)));
            window.ActiveEditor()->setModifiedFlag(true);
            QElapsedTimer timer;
            timer.start();
            window.runCommand(QStringLiteral("Save1Click"));
            save = std::min(save, timer.nsecsElapsed() / 1e6);
        }
        if (window.ActiveEditor()->modified()) {
            std::printf("saving the 64 MB file failed\n");
            ok = false;
        }
        ok = reportVersus("save 64 MB file / cp", save, copy, 3.0) && ok;
        for (int round = 0; round < 3; ++round)
            QFile::remove(dir + QStringLiteral("/Copy%1.txt").arg(round));
        QFile::remove(big);
    }

    // (b) Workspace of eight 8 MB files against opening each alone.
    {
        QStringList names;
        for (int slot = 1; slot <= TabSlots::Count; ++slot) {
            names.append(dir + QStringLiteral("/Work%1.txt").arg(slot));
            if (!writeBytes(names.back(), generatedText(8LL * 1024 * 1024)))
                return 2;
            readThrough(names.back());
        }
        // Best of three rounds for both figures.
        double alone = 1e12;
        double startUp = 1e12;
        int open = 0;
        for (int round = 0; round < 3; ++round) {
            double sum = 0;
            IniFile(settingsFilePath()).eraseSection(QStringLiteral("PrevStatus"));
            {
                TEditfrm window(&prompts);
                window.start({});
                for (int slot = 1; slot <= TabSlots::Count; ++slot) {
                    window.tabs().SelectTab(slot);
                    QElapsedTimer timer;
                    timer.start();
                    Document& tab = window.tabs().document(slot);
                    (void)window.features().fileCommands.OpenIntoActiveTab(tab, names.at(slot - 1), {.keepName = tab.name()});
                    sum += timer.nsecsElapsed() / 1e6;
                }
                window.features().fileCommands.WriteWorkspace();
            }
            alone = std::min(alone, sum);
            QElapsedTimer timer;
            timer.start();
            auto restored = std::make_unique<TEditfrm>(&prompts);
            restored->start({});
            startUp = std::min(startUp, timer.nsecsElapsed() / 1e6);
            open = 0;
            for (int slot = 1; slot <= TabSlots::Count; ++slot)
                open += restored->tabs().document(slot).name() == names.at(slot - 1) ? 1 : 0;
        }
        if (open != TabSlots::Count) {
            std::printf("the workspace brought back %d of 8 files\n", open);
            ok = false;
        }
        ok = reportVersus("start-up with 8 x 8 MB workspace / sum alone", startUp, alone, 1.5) && ok;
    }
    return finish(ok);
}
