#pragma once
// Every road into a tab, saving and closing, the workspace and Move To.
#include <QString>
#include <QList>
#include <QStringList>
#include <memory>

struct AppContext;
class RecentFiles;

class FileCommands {
public:
    explicit FileCommands(AppContext& context);
    ~FileCommands();

    // Set while a file given with "/P" is being opened: the open routine prints
    // and closes the file again.
    bool PrintMode = false;
    // Close was refused (Cancel, or a save answered Yes that did not happen).
    bool CloseCancelled = false;
    // The latest Save or Save As did not write (dialog cancelled, write failed).
    bool SaveIncomplete = false;

    // Opening.
    bool ChooseTabForNewFile();
    void OpenIntoActiveTab(const QString& name, const QString& keepName, bool addToRecent,
                           bool reportErrors);
    int FindOpenTab(const QString& fullName) const;
    void Open1Click();
    void WMDropFiles(const QStringList& files);
    void RecentXClick(int tag);
    void sbUpdateClick();

    // Saving and closing. The questions answer false when the command must
    // stop at this tab: Cancel, or Yes with a save that did not happen.
    bool AskSaveChanges();
    bool AskSaveChangesAndRecord();
    void Save1Click();
    void Backup1Click();
    void SaveAs1Click();
    void SaveAll1Click();
    void New1Click();
    void CloseAll1Click();

    // Workspace of [PrevStatus].
    void WriteWorkspace();
    void RestoreWorkspace();

    // Moves the active tab's document to the tab Tag.
    void MoveToClick(int tag);

    RecentFiles& recent() { return *recent_; }
    void LoadRecentFiles();

private:
    bool askSaveQuestion(bool record);
    bool writeActive(const QString& fileName, bool backup);
    void emptyActive();
    bool saveFailedRetry(const QString& shownName);
    void openSeveral(const QStringList& files);

    AppContext& ctx_;
    std::unique_ptr<RecentFiles> recent_;
    bool backup_ = false;   // the active editor's backup flag, set only around Save
    // Tabs filled by the running drop or Open: the tab choice does not take them again.
    QList<int> filledNow_;
};
