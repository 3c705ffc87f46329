// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real main window with scripted prompts and a fresh settings file.
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "mainwindow/features.h"
#include "core/tabslots.h"
#include "support/qtprinters.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    // Removes TABQUILL.INI so each test starts as a first run.
    // Recovery journals of an earlier test's window are not this test's.
    static void freshSettings()
    {
        QFile::remove(testenv::configDir() + QStringLiteral("/TABQUILL.INI"));
        QDir(testenv::stateDir()).removeRecursively();
    }

    void SetUp() override { freshSettings(); }
    void TearDown() override { window.reset(); }

    // Creates the window and runs start-up with the given arguments.
    TEditfrm& start(const QStringList& arguments = {})
    {
        window = std::make_unique<TEditfrm>(&prompts);
        window->start(arguments);
        window->show();
        return *window;
    }
    TabSlots& tabs() { return window->tabs(); }
    TextEditor* editor(int slot) { return window->tabs().editor(slot); }
    QString iniText() const
    {
        return QString::fromUtf8(testenv::readFile(testenv::configDir() + QStringLiteral("/TABQUILL.INI")));
    }

    ScriptedPrompts prompts;
    std::unique_ptr<TEditfrm> window;
};
