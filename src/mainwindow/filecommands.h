#pragma once
// Every road into a tab, and saving and closing.
#include <QString>
#include <QStringList>

struct AppContext;

class FileCommands {
public:
    explicit FileCommands(AppContext& context);

    // Set while a file given with "/P" is being opened: the open routine prints
    // and closes the file again.
    bool PrintMode = false;

    bool ChooseTabForNewFile();
    void OpenIntoActiveTab(const QString& name, const QString& keepName, bool addToRecent,
                           bool reportErrors);
    int FindOpenTab(const QString& fullName) const;
    void WMDropFiles(const QStringList& files);

    // Close-time question for the active tab; false when the user cancelled.
    bool AskSaveChangesAndRecord();
    void WriteWorkspace();
    void RestoreWorkspace();

private:
    AppContext& ctx_;
};
