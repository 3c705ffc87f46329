// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part of the file commands that other features use to bring a file into
// a tab (Quick, crash recovery, the copies of interrupted saves), so that
// they need not know the window's file commands.
#include <QString>

class Document;

// How a road into a tab opens its file.
struct OpenOptions {
    QString keepName;          // the tab's name when an existing file cannot be read
    bool addToRecent = false;
    bool reportErrors = false; // the "Unable to open" warning; else the reason goes to the status bar
    bool print = false;        // "/P": print the file, then close it again
};

enum class OpenOutcome {
    Loaded,
    NewFile,       // no such file: the tab is named for it and Save creates it
    AlreadyOpen,   // another tab holds it: that tab came forward
    Failed,        // unreadable, refused by the editor, or a name that cannot be used
    Busy,          // another load or save is running: nothing was touched
};

class DocumentFiles {
public:
    virtual ~DocumentFiles() = default;
    // The tab a new file goes to, active and reset; nullptr after the no-free-tab message.
    [[nodiscard]] virtual Document* ChooseTabForNewFile() = 0;
    // Opens name into tab: the tab a file goes to, or the remembered one of the
    // workspace; a file open elsewhere brings that tab forward instead.
    virtual OpenOutcome OpenIntoActiveTab(Document& tab, const QString& name, const OpenOptions& options) = 0;
    // The tab that holds the file, 0 when none does.
    [[nodiscard]] virtual int FindOpenTab(const QString& fullName) const = 0;
};
