// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/filecommands.h"

#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "app/waitcursor.h"
#include "dialogs/filters.h"
#include "dialogs/recentfiles.h"
#include "editor/texteditor.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "fileio/filenames.h"
#include "mainwindow/filestate.h"
#include "fileio/safesave.h"
#include "mainwindow/tabcommands.h"
#include "core/documentsbusy.h"
#include "core/progressdisplay.h"
#include "core/tabslots.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString& workspaceSection = SettingsKeys::PrevStatus;
const QString threeBlanks = QStringLiteral("   ");
// The reason a name that lost its bytes is refused.
QString notTextName() { return FileCommands::tr("The name is not valid UTF-8 text; no file of this name exists."); }

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// A fixed sentence with the system's reason on a line of its own.
QString withReason(const QString& sentence, const QString& reason)
{
    return reason.isEmpty() ? sentence : sentence + QLatin1Char('\n') + reason;
}

// The filters as the dialogs show them, with the preselected one.
void prepareFilters(AppContext& ctx, Prompts::FileDialogRequest& request)
{
    request.filters = qtNameFilters(BuildFilterString(ctx.ini, ctx.options.filterDefault));
    request.selectedFilter = qBound(0, ctx.options.filterDefault - 1, int(request.filters.size()) - 1);
}
}

FileCommands::FileCommands(AppContext& context)
    : ctx_(context),
      recent_(std::make_unique<RecentFiles>(ctx_.ini, [this](const QString& name) { return ctx_.window.menuItem(name); }))
{
    bindCommands(ctx_, *this, {
        {"Open1Click", &FileCommands::openWithDialog},
        {"sbUpdateClick", &FileCommands::reload},
        {"New1Click", &FileCommands::Close},
        {"CloseAll1Click", &FileCommands::closeAll},
        {"Save1Click", &FileCommands::Save, false},
        {"sbSaveClick", &FileCommands::Save, false},
        {"Backup1Click", &FileCommands::Save, true},
        {"SaveAs1Click", &FileCommands::SaveAs},
        {"SaveAll1Click", &FileCommands::saveAll},
        {"RecentXClick", &FileCommands::openRecent},
        {"MoveToClick", &FileCommands::moveToTab},
    });
}

FileCommands::~FileCommands() { dropPrepared(); }

void FileCommands::LoadRecentFiles() { recent_->LoadRecentFiles(); }

// --- Opening -------------------------------------------------------------

Document* FileCommands::ChooseTabForNewFile()
{
    TabSlots& tabs = ctx_.tabs;
    const int cur = tabs.activeSlot();
    // Only the chosen tab comes forward; the search itself is not shown.
    const auto take = [&](int slot) {
        tabs.SelectTab(slot);
        Document& tab = tabs.document(slot);
        ResetTabOptions(ctx_, tab);
        return &tab;
    };
    if (tabs.IsUntitled(cur) && !tabs.document(cur).modified())
        return take(cur);
    // Right of the active tab first, then from tab 1.
    QList<int> order;
    for (int i = cur + 1; i <= TabSlots::Count; ++i)
        order.append(i);
    for (int i = 1; i < cur; ++i)
        order.append(i);
    for (const int i : order)
        if (tabs.IsUntitled(i) && !tabs.document(i).modified())
            return take(i);
    for (const int i : order) {
        if (!tabs.document(i).modified() && !filledNow_.contains(i)) {
            // The file this tab gives up is remembered as it was shown.
            WriteFileState(ctx_, tabs.document(i));
            return take(i);
        }
    }
    tabs.ActiveEditor()->setFocus();
    ctx_.window.RefreshControls();
    ctx_.prompts.message(tr("No    new    or unmodified tabs left for additional file(s)."),
                         Prompts::Icon::Information, Prompts::Buttons::Ok);
    return nullptr;
}

int FileCommands::FindOpenTab(const QString& fullName) const
{
    const QString wanted = CanonicalFileName(fullName);
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        if (!ctx_.tabs.IsUntitled(slot) && CanonicalFileName(ctx_.tabs.document(slot).name()) == wanted)
            return slot;
    return 0;
}

// The "Unable to open" warning where errors are reported, else the same
// words in the status bar.
void FileCommands::notOpened(const QString& fullName, const QString& reason, bool report)
{
    const QString sentence = tr("Unable to open %1.").arg(quoted(fullName));
    if (report) {
        ctx_.prompts.message(withReason(sentence, reason), Prompts::Icon::Warning, Prompts::Buttons::Ok);
        return;
    }
    // Of several files of one command line, no reason hides another.
    notOpenedNow_ += reason.isEmpty() ? sentence : sentence + QLatin1Char(' ') + reason;
    ctx_.window.showNotice(notOpenedNow_.join(QLatin1Char(' ')));
    if (!openingSeveral_)
        notOpenedNow_.clear();
}

OpenOutcome FileCommands::OpenIntoActiveTab(Document& tab, const QString& name, const OpenOptions& options)
{
    // An empty name ("", "/P " handed over) names no file.
    if (name.isEmpty())
        return OpenOutcome::Failed;
    const QString full = FullFileName(name);
    // The start-up load of this very file into this tab holds the guard itself.
    bool prepared = prepared_ == &tab && tab.loadingName() == full;
    if (!prepared)
        dropPrepared();
    // Nothing may start on a text that is still coming in or going out.
    if (DocumentsBusy::active() && !prepared)
        return OpenOutcome::Busy;
    TabSlots& tabs = ctx_.tabs;
    if (const int open = FindOpenTab(full)) {
        ctx_.prompts.beep();
        tabs.SelectTab(open);
        tabs.ActiveEditor()->setFocus();
        ctx_.window.RefreshControls();
        // "/P" for a file that is open prints that tab's text; the tab stays open.
        if (options.print && PrintDocument)
            PrintDocument(tabs.document(open));
        return OpenOutcome::AlreadyOpen;
    }
    const QFileInfo info(full);
    if (prepared && !info.exists()) {   // gone since the load started
        dropPrepared();
        prepared = false;
    }
    // A name made from bytes that are not UTF-8 holds U+FFFD where the real
    // name has other bytes: reading or creating it would touch another file.
    if (full.contains(QChar::ReplacementCharacter) && !info.exists()) {
        notOpened(full, notTextName(), options.reportErrors);
        return OpenOutcome::Failed;
    }
    OpenOutcome outcome = OpenOutcome::Loaded;
    {
        WaitCursor hourglass;
        tab.setTrimEnds(ctx_.options.trimEnds);
        IoResult loaded{IoStatus::Failed, {}};
        // The editor refuses directories and special files before reading (a
        // pipe would not end), with the reason.
        if (info.exists()) {
            ProgressDisplay progress(ctx_.window, tr("Loading %1").arg(full));
            const auto report = [&progress](qint64 done, qint64 total) { progress(done, total); };
            if (prepared) {
                prepared_ = nullptr;
                loaded = tab.finishLoad(report);
            } else {
                loaded = tab.load(full, report);
            }
        }
        if (loaded.status == IoStatus::Busy)
            return OpenOutcome::Busy;
        if (loaded.ok()) {
            tab.setName(full);
            ReadFileState(ctx_, tab);
            if (options.addToRecent)
                recent_->AddRecentFile(full);
        } else if (info.exists()) {
            notOpened(full, loaded.reason, options.reportErrors);
            tab.setName(options.keepName.isEmpty() ? UntitledName(tab.slot()) : options.keepName);
            outcome = OpenOutcome::Failed;
        } else {
            // A new file of that name, created by Save; nothing of the tab's
            // former text may go into it.
            emptyTab(tab);
            tab.setName(full);
            // "/P" gives a name without a file its tab back: it was never opened.
            if (options.addToRecent && !options.print)
                recent_->AddRecentFile(full);
            outcome = OpenOutcome::NewFile;
        }
    }
    ctx_.window.RefreshControls();
    if (options.print)
        printAndClose(tab, outcome);
    return outcome;
}

// "/P": the file is printed with the dialog shown and its tab closed again.
// A name with no file behind it has nothing to print; it gives its tab back.
void FileCommands::printAndClose(Document& tab, OpenOutcome outcome)
{
    if (outcome == OpenOutcome::NewFile) {
        notOpened(tab.name(), tr("No such file."), false);
        tab.makeUntitled();
        ResetTabOptions(ctx_, tab);
        ctx_.window.RefreshControls();
        return;
    }
    if (outcome != OpenOutcome::Loaded)
        return;
    if (PrintDocument)
        PrintDocument(tab);
    (void)Close(tab);
}

void FileCommands::openWithDialog()
{
    Document* tab = ChooseTabForNewFile();
    if (!tab)
        return;
    Prompts::FileDialogRequest request;
    request.title = tr("Open file(s)");
    prepareFilters(ctx_, request);
    if (!tab->isUntitled())
        request.fileName = tab->name();
    request.defaultSuffix = QStringLiteral("txt");
    request.multiple = true;
    openSeveral(ctx_.prompts.chooseOpenNames(request));
}

void FileCommands::openDropped(const QStringList& files) { openSeveral(files); }

void FileCommands::openSeveral(const QStringList& files)
{
    // A drop while a document loads or saves is opened after it.
    if (DocumentsBusy::active()) {
        ctx_.window.whenIdle([this, files] { openSeveral(files); });
        return;
    }
    QList<OpenRequest> requests;
    for (const QString& file : files)
        requests += OpenRequest{.fileName = file};
    (void)openEach(requests, true);
}

int FileCommands::OpenCommandLineFiles(const QList<OpenRequest>& files) { return openEach(files, false); }

void FileCommands::PrepareCommandLineFiles(const QList<OpenRequest>& files)
{
    dropPrepared();
    if (files.isEmpty() || files.first().fileName.isEmpty() || DocumentsBusy::active())
        return;
    const QString full = FullFileName(files.first().fileName);
    // Only where the open routine will load this file into this tab; what it
    // would refuse or report is left to it.
    Document& tab = ctx_.tabs.active();
    if (!tab.isUntitled() || tab.modified() || full.contains(QChar::ReplacementCharacter)
        || !QFileInfo::exists(full) || FindOpenTab(full))
        return;
    tab.setTrimEnds(ctx_.options.trimEnds);
    if (tab.startLoad(full).ok())
        prepared_ = &tab;
}

void FileCommands::dropPrepared()
{
    if (!prepared_)
        return;
    prepared_->cancelLoad();
    prepared_ = nullptr;
}

// Files of one drop, one Open or one command line each get a tab of their
// own; when none is left, the rest are skipped after the message.
int FileCommands::openEach(const QList<OpenRequest>& files, bool reportErrors)
{
    int staying = 0;
    // Also when a settings write throws out of the loop.
    struct Done {
        FileCommands& self;
        ~Done()
        {
            self.dropPrepared();   // a start-up load the tab choice did not reach
            self.filledNow_.clear();
            self.notOpenedNow_.clear();
            self.openingSeveral_ = false;
        }
    } done{*this};
    filledNow_.clear();
    notOpenedNow_.clear();
    openingSeveral_ = true;
    for (const OpenRequest& file : files) {
        Document* tab = ChooseTabForNewFile();
        if (!tab)
            break;
        (void)OpenIntoActiveTab(*tab, file.fileName,
                                {.keepName = tab->name(), .addToRecent = true, .reportErrors = reportErrors,
                                 .print = file.print});
        // A printed file has given its tab back.
        if (!file.print) {
            filledNow_.append(ctx_.tabs.activeSlot());
            ++staying;
        }
    }
    return staying;
}

void FileCommands::openRecent(int tag)
{
    const QString entry = recent_->entry(tag);
    if (entry.isEmpty())
        return;
    if (Document* tab = ChooseTabForNewFile())
        (void)OpenIntoActiveTab(*tab, entry, {.keepName = tab->name(), .addToRecent = true, .reportErrors = true});
}

void FileCommands::reload()
{
    Document& tab = ctx_.tabs.active();
    if (tab.isUntitled())
        return;
    const QString name = tab.name();
    // Closing would empty the tab and find nothing to read: its text is all there is.
    if (tab.diskStamp().exists && !StampOf(name).exists) {
        ctx_.prompts.message(tr("%1\nwas deleted or moved away, so it cannot be read again. Its text "
                                "stays; Save writes it back.")
                                 .arg(name),
                             Prompts::Icon::Information, Prompts::Buttons::Ok);
        return;
    }
    if (Close(tab) == Proceed::Stop)
        return;
    ctx_.tabs.SelectTab(tab.slot());
    (void)OpenIntoActiveTab(tab, name, {.keepName = name, .reportErrors = true});
}

// --- Saving and closing --------------------------------------------------

void FileCommands::emptyTab(Document& tab) { tab.clear(); }

// The write-error box, with the system's reason; true for Retry.
bool FileCommands::writeFailedRetry(const QString& shownName, const QString& reason)
{
    return ctx_.prompts.message(withReason(tr("Unable to write to %1.").arg(quoted(shownName)), reason),
                                Prompts::Icon::Warning, Prompts::Buttons::RetryIgnore)
           == Prompts::Answer::Retry;
}

namespace {
IoResult writeTab(AppContext& ctx, Document& tab, const QString& fileName, bool backup)
{
    WaitCursor hourglass;
    ProgressDisplay progress(ctx.window, FileCommands::tr("Saving %1").arg(fileName));
    return tab.save(fileName, backup, [&progress](qint64 done, qint64 total) { progress(done, total); });
}
}

SaveOutcome FileCommands::Save(Document& tab, bool backup)
{
    if (tab.isUntitled())
        return SaveAs(tab);
    const QString name = tab.name();
    // Another program's change to the file is not overwritten unasked.
    if (tab.changedOnDisk()
        && ctx_.prompts.message(tr("%1\nhas been changed by another program since it was opened "
                                   "or last saved. Save over those changes?")
                                    .arg(name),
                                Prompts::Icon::Warning, Prompts::Buttons::YesNo)
               != Prompts::Answer::Yes) {
        ctx_.window.RefreshControls();
        return SaveOutcome::Cancelled;
    }
    SaveOutcome outcome = SaveOutcome::Saved;
    for (;;) {
        const IoResult written = writeTab(ctx_, tab, name, backup);
        if (written.ok()) {
            WriteFileState(ctx_, tab);
            break;
        }
        // Ignore keeps the modified flag: nothing was written.
        if (written.status == IoStatus::Busy || !writeFailedRetry(name, written.reason)) {
            outcome = SaveOutcome::Ignored;
            break;
        }
    }
    ctx_.window.RefreshControls();
    return outcome;
}

SaveOutcome FileCommands::SaveAs(Document& tab)
{
    Prompts::FileDialogRequest request;
    request.title = tr("Save %1 As").arg(quoted(tab.caption().stored));
    const QString saveAsDir = normaliseSaveAsDirectory(ctx_.options.saveAs);
    request.directory = saveAsDir.isEmpty() ? QDir::currentPath() : saveAsDir;
    prepareFilters(ctx_, request);
    if (!tab.isUntitled())
        request.fileName = tab.name();
    else if (!tab.suggestedName().isEmpty())
        request.fileName = tab.suggestedName();   // a recovered text, beside its changed file
    request.defaultSuffix = QStringLiteral("txt");
    const std::optional<QString> asked = ctx_.prompts.chooseSaveName(request);
    if (!asked) {
        ctx_.window.RefreshControls();
        return SaveOutcome::Cancelled;
    }
    const QString& chosen = *asked;
    // A name the dialog could only show with U+FFFD would be written as another file.
    if (chosen.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(chosen)) {
        ctx_.prompts.message(
            withReason(tr("Unable to write to %1.").arg(quoted(chosen)), notTextName()),
            Prompts::Icon::Warning, Prompts::Buttons::Ok);
        ctx_.window.RefreshControls();
        return SaveOutcome::Cancelled;
    }
    SaveOutcome outcome = SaveOutcome::Saved;
    for (;;) {
        const IoResult written = writeTab(ctx_, tab, chosen, false);
        if (written.ok()) {
            WriteFileState(ctx_, tab);   // still under the previous name
            break;
        }
        if (written.status == IoStatus::Busy || !writeFailedRetry(chosen, written.reason)) {
            outcome = SaveOutcome::Ignored;
            break;
        }
    }
    // Written or ignored, the tab takes the new name; after Ignore it still
    // counts as changed.
    tab.setName(chosen);
    recent_->AddRecentFile(chosen);
    ctx_.window.RefreshControls();
    return outcome;
}

void FileCommands::saveAll()
{
    TabSlots& tabs = ctx_.tabs;
    const int remembered = tabs.activeSlot();
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        Document& tab = tabs.document(slot);
        if (!tab.modified())
            continue;
        // The Save As dialog of an untitled tab is about the tab the user sees.
        if (tab.isUntitled())
            tabs.SelectTab(slot);
        (void)Save(tab);
    }
    tabs.SelectTab(remembered);
    ctx_.window.RefreshControls();
}

Proceed FileCommands::AskSaveChanges(Document& tab) { return askSaveQuestion(tab, false); }

Proceed FileCommands::AskSaveChangesAndRecord(Document& tab) { return askSaveQuestion(tab, true); }

// Yes saves (which records), No lets the text go; Stop on Cancel or when a
// Yes did not save. record: write the per-file record of a text that is not saved.
Proceed FileCommands::askSaveQuestion(Document& tab, bool record)
{
    Prompts::Answer answer = Prompts::Answer::No;
    if (tab.modified()) {
        // The question is about the tab in front of the user.
        ctx_.tabs.SelectTab(tab.slot());
        answer = ctx_.prompts.message(tr("%1\nhas changed; save it?").arg(tab.name()), Prompts::Icon::Warning,
                                      Prompts::Buttons::YesNoCancel);
    }
    switch (answer) {
    case Prompts::Answer::Yes:
        return Save(tab) == SaveOutcome::Saved ? Proceed::Go : Proceed::Stop;
    case Prompts::Answer::No:
        if (record)
            WriteFileState(ctx_, tab);
        return Proceed::Go;
    default:
        return Proceed::Stop;
    }
}

Proceed FileCommands::Close(Document& tab)
{
    TabSlots& tabs = ctx_.tabs;
    if (AskSaveChanges(tab) == Proceed::Stop)
        return Proceed::Stop;
    WriteFileState(ctx_, tab);
    emptyTab(tab);
    tab.makeUntitled();
    ResetTabOptions(ctx_, tab);
    // The emptied tab gives way to the nearest tab on its left that holds something.
    if (tabs.activeSlot() == tab.slot()) {
        while (tabs.activeSlot() != 1) {
            tabs.LastAccessedTab = tabs.activeSlot();
            tabs.SelectTab(tabs.activeSlot() - 1);
            if (!tabs.IsUntitled() || tabs.active().modified())
                break;
        }
    }
    ctx_.window.RefreshControls();
    tabs.ActiveEditor()->setFocus();
    return Proceed::Go;
}

void FileCommands::closeAll()
{
    TabSlots& tabs = ctx_.tabs;
    WaitCursor hourglass;
    int emptied = 0;
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        Document& tab = tabs.document(slot);
        if (AskSaveChangesAndRecord(tab) == Proceed::Stop)
            break;
        emptyTab(tab);
        tab.makeUntitled();
        ResetTabOptions(ctx_, tab);
        ++emptied;
    }
    if (emptied == TabSlots::Count)
        tabs.SelectTab(1);
}

// --- Workspace -----------------------------------------------------------

void FileCommands::WriteWorkspace()
{
    TabSlots& tabs = ctx_.tabs;
    IniFile::Batch batch(ctx_.ini);
    ctx_.ini.eraseSection(workspaceSection);
    ctx_.ini.writeInteger(workspaceSection, SettingsKeys::LastTab, tabs.activeSlot());
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        if (!tabs.IsUntitled(slot) && !tabs.document(slot).name().isEmpty())
            ctx_.ini.writeString(workspaceSection, QString::number(slot), tabs.document(slot).name());
    batch.commit();
}

void FileCommands::RestoreWorkspace()
{
    TabSlots& tabs = ctx_.tabs;
    const int last = ctx_.ini.readInteger(workspaceSection, SettingsKeys::LastTab, 0);
    if (last == 0)
        return;
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        const QString name = ctx_.ini.readString(workspaceSection, QString::number(slot));
        if (name.isEmpty())
            continue;
        Document& tab = tabs.document(slot);
        (void)OpenIntoActiveTab(tab, name, {.keepName = tab.name()});
    }
    // A hand-edited tab number that does not exist means the first tab.
    tabs.SelectTab(last >= 1 && last <= TabSlots::Count ? last : 1);
}

// --- Move To -------------------------------------------------------------

void FileCommands::moveToTab(int tag)
{
    TabSlots& tabs = ctx_.tabs;
    const int s = tabs.activeSlot();
    const int d = tag;
    if (d < 1 || d > TabSlots::Count || d == s)
        return;
    // Only an untitled tab can take a file: one holding a file would lose it
    // without its record, and an untitled source has no file to move.
    if (!tabs.IsUntitled(d) || tabs.IsUntitled(s)) {
        ctx_.prompts.beep();
        return;
    }
    Document& source = tabs.document(s);
    Document& target = tabs.document(d);
    // The question about the target's text shows the target.
    if (AskSaveChanges(target) == Proceed::Stop) {
        tabs.SelectTab(s);
        return;
    }
    tabs.SelectTab(s);
    TextEditor& from = source.editor();
    TextEditor& to = target.editor();
    if (from.isEmpty() || from.lineCount() <= 0) {
        ctx_.prompts.beep();
        return;
    }
    bool copied = true;
    {
        WaitCursor hourglass;
        WriteFileState(ctx_, source);
        target.clear();
        target.setLineBreaks(source.lineBreaks());
        target.setTrimEnds(ctx_.options.trimEnds);
        const TextEditor::PaintingSuspended still(from);
        // The bytes as held, each line break as it is: mixed breaks and
        // UTF-16 text arrive unchanged.
        copied = to.appendTextOf(from);
        to.clearUndoHistory();
    }
    from.update();
    if (!copied) {
        ctx_.prompts.beep();
        target.clear();
        return;
    }
    target.setName(source.name(), source.caption());
    target.setModified(source.modified());
    source.clear();
    source.makeUntitled();
    ResetTabOptions(ctx_, source);
    tabs.SelectTab(d);
    ReadFileState(ctx_, target);
    ctx_.window.RefreshControls();
}
