// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers for the scenarios of opening, saving and closing files.
#include "dialogs/recentfiles.h"
#include "mainwindow/filecommands.h"
#include "support/mainwindowfixture.h"
#include "support/tmpfsmount.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

class FileTest : public MainWindowTest {
protected:
    FileCommands& files() { return window->features().fileCommands; }
    QString dir()
    {
        if (dir_.isEmpty())
            dir_ = testenv::freshDir(QStringLiteral("files"));
        return dir_;
    }
    QString makeFile(const QString& name, const QByteArray& bytes) { return testenv::writeFile(dir() + QLatin1Char('/') + name, bytes); }
    // Opens a file into a given tab as the workspace does: no question, no Recent entry.
    OpenOutcome openInto(int slot, const QString& path)
    {
        tabs().SelectTab(slot);
        Document& tab = tabs().document(slot);
        return files().OpenIntoActiveTab(tab, path, {.keepName = tab.name()});
    }
    void type(int slot, const QString& text)
    {
        TextEditor* memo = editor(slot);
        const int last = memo->paragraphCount();
        memo->setCaretPos({last, memo->paragraphLength(last) + 1});
        memo->replaceHighlight(text);
    }
    QString name(int slot) { return tabs().document(slot).name(); }
    static Prompts::FileDialogResult chosen(const QString& file, int filter = 0) { return {{file}, filter}; }

    QString dir_;
};
