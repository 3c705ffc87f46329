// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File Filters, Delete, Notes and About: the small windows of the window.
#include <QCoreApplication>
#include <QString>
#include <memory>

struct AppContext;
class TNotesFrm;

// Whether the desktop's trash can take the file (a trash on its file system).
[[nodiscard]] bool TrashCanTake(const QString& fileName);

class DialogCommands {
    Q_DECLARE_TR_FUNCTIONS(DialogCommands)

public:
    explicit DialogCommands(AppContext& context);
    ~DialogCommands();

    void deleteFiles();
    void showNotes();
    void showAbout();
    // The main window's end closes the Notes window, which keeps its place.
    void closeNotes();
    TNotesFrm& notes();

private:
    void fileFilters();

    AppContext& ctx_;
    std::unique_ptr<TNotesFrm> notes_;
};
