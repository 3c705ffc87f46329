#include "mainwindow/filecommands.h"

#include "editor/texteditor.h"
#include "mainwindow/appcontext.h"
#include "mainwindow/commandregistry.h"
#include "mainwindow/tabslots.h"

#include <QFileInfo>

FileCommands::FileCommands(AppContext& context) : ctx_(context) {}

bool FileCommands::ChooseTabForNewFile()
{
    TabSlots& tabs = ctx_.tabs;
    for (int step = 0; step < TabSlots::Count; ++step) {
        const int slot = (tabs.activeSlot() - 1 + step) % TabSlots::Count + 1;
        if (tabs.IsUntitled(slot) && !tabs.editor(slot)->modified()) {
            tabs.SelectTab(slot);
            return true;
        }
    }
    return false;
}

int FileCommands::FindOpenTab(const QString& fullName) const
{
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        if (ctx_.tabs.fileName(slot) == fullName)
            return slot;
    return 0;
}

void FileCommands::OpenIntoActiveTab(const QString& name, const QString& keepName, bool, bool)
{
    const QString full = QFileInfo(name).absoluteFilePath();
    TextEditor* editor = ctx_.tabs.ActiveEditor();
    if (editor->loadFile(full))
        ctx_.tabs.setFileName(ctx_.tabs.activeSlot(), full);
    else
        ctx_.tabs.setFileName(ctx_.tabs.activeSlot(), keepName);
    ctx_.tabs.UpdateTabCaption();
    ctx_.window.RefreshControls();
}

bool FileCommands::AskSaveChangesAndRecord() { return true; }

void FileCommands::WriteWorkspace() {}

void FileCommands::RestoreWorkspace() {}

void FileCommands::WMDropFiles(const QStringList& files)
{
    for (const QString& file : files) {
        if (!ChooseTabForNewFile())
            return;
        OpenIntoActiveTab(file, ctx_.tabs.fileName(ctx_.tabs.activeSlot()), true, true);
    }
}
