// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every road into a tab, saving and closing, the workspace and Move To. Each
// routine names the document it works on and returns what came of it; the
// visible tab changes only where the user is meant to see it.
#include "app/commandline.h"
#include "core/documentfiles.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct AppContext;
class Document;
class RecentFiles;

enum class SaveOutcome {
    Saved,
    Ignored,     // the write failed and the user gave up
    Cancelled,   // the Save As dialog was cancelled
};

// A save question's result: go on with the command, or stop it at this tab
// (Cancel, or a Yes whose save did not happen).
enum class Proceed { Go, Stop };

class FileCommands : public DocumentFiles {
    Q_DECLARE_TR_FUNCTIONS(FileCommands)

public:
    explicit FileCommands(AppContext& context);
    ~FileCommands();

    // Opening.
    [[nodiscard]] Document* ChooseTabForNewFile() override;
    [[nodiscard]] OpenOutcome OpenIntoActiveTab(Document& tab, const QString& name, const OpenOptions& options) override;
    [[nodiscard]] int FindOpenTab(const QString& fullName) const override;
    void openWithDialog();
    void openDropped(const QStringList& files);
    // Files of a command line, the first start's own or handed over: the tab
    // rules of a drop without its warnings; a file marked print is printed and
    // closed again. How many files came into a tab to stay open.
    [[nodiscard]] int OpenCommandLineFiles(const QList<OpenRequest>& files);
    // Start-up: the first of these files starts loading into the active tab
    // now, so that the window is built while it is read; OpenCommandLineFiles
    // with the same files finishes it under the open routine's rules. Until
    // then the busy guard is held. Anything else that opens drops it.
    void PrepareCommandLineFiles(const QList<OpenRequest>& files);
    // Recent entry 1 to 8 into a free tab.
    void openRecent(int tag);
    // The active tab's file read again from the disk, after the save question.
    void reload();

    // Saving and closing.
    [[nodiscard]] Proceed AskSaveChanges(Document& tab);
    // The same, writing the per-file record whatever the answer but Cancel.
    [[nodiscard]] Proceed AskSaveChangesAndRecord(Document& tab);
    [[nodiscard]] SaveOutcome Save(Document& tab, bool backup = false);
    [[nodiscard]] SaveOutcome SaveAs(Document& tab);
    void saveAll();
    // Close: the save question, the record, an emptied untitled tab.
    [[nodiscard]] Proceed Close(Document& tab);
    void closeAll();

    // Workspace of [PrevStatus].
    void WriteWorkspace();
    void RestoreWorkspace();

    // Moves the active tab's document to the tab Tag.
    void moveToTab(int tag);

    RecentFiles& recent() { return *recent_; }
    // What "/P" prints a freshly opened tab with.
    std::function<void(Document&)> PrintDocument;
    void LoadRecentFiles();

private:
    [[nodiscard]] Proceed askSaveQuestion(Document& tab, bool record);
    [[nodiscard]] bool writeFailedRetry(const QString& shownName, const QString& reason);
    void emptyTab(Document& tab);
    void openSeveral(const QStringList& files);
    int openEach(const QList<OpenRequest>& files, bool reportErrors);
    void notOpened(const QString& fullName, const QString& reason, bool report);
    void printAndClose(Document& tab, OpenOutcome outcome);
    void dropPrepared();

    AppContext& ctx_;
    std::unique_ptr<RecentFiles> recent_;
    // Tabs filled by the running drop or Open: the tab choice does not take them again.
    QList<int> filledNow_;
    // Files of the running command line that did not open, shown together.
    QStringList notOpenedNow_;
    bool openingSeveral_ = false;
    // The tab whose start-up load PrepareCommandLineFiles began.
    Document* prepared_ = nullptr;
};
