// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Quick menu: favourite files, the System Files, adding and Shift-choosing
// to remove. Opening goes through the document files.
#include "quick/quicklist.h"

#include <QCoreApplication>

#include <functional>

struct AppContext;
class DocumentFiles;

class QuickCommands {
    Q_DECLARE_TR_FUNCTIONS(QuickCommands)

public:
    QuickCommands(AppContext& context, DocumentFiles& files);

    // Start-up's step: reads, sorts and saves the list.
    void LoadQuickList() { list_.Load(); }
    // The menus' items as they open.
    void updateQuickMenu();
    void updateSystemFilesMenu();
    void addActiveFile();
    // Quick entries 1 to 20 (with Shift: removed instead), System Files 21 to 25.
    void openEntry(int tag);

    QuickList& list() { return list_; }
    // Whether Shift is held while an entry is chosen; tests set their own.
    std::function<bool()> shiftDown;

private:
    AppContext& ctx_;
    DocumentFiles& files_;
    QuickList list_;
};
