#include "mainwindow/filecommands.h"

#include "app/inifile.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "app/waitcursor.h"
#include "dialogs/filters.h"
#include "dialogs/recentfiles.h"
#include "editor/texteditor.h"
#include "core/appcontext.h"
#include "core/commandregistry.h"
#include "fileio/filenames.h"
#include "mainwindow/filestate.h"
#include "fileio/safesave.h"
#include "mainwindow/tabcommands.h"
#include "core/tabslots.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {
const QString workspaceSection = QStringLiteral("PrevStatus");
const QString saveQuestion = QStringLiteral("has changed; save it?");
const QString threeBlanks = QStringLiteral("   ");

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Shows how far a long load or save has got, once it has taken half a second,
// and lets the window repaint meanwhile.
class ProgressDisplay {
public:
    ProgressDisplay(WindowServices& window, QString what) : window_(window), what_(std::move(what))
    {
        timer_.start();
    }
    ~ProgressDisplay()
    {
        if (shown_)
            window_.showProgress(QString());
    }
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void operator()(qint64 done, qint64 total)
    {
        const qint64 now = timer_.elapsed();
        if (now < 500 || now - lastShown_ < 100)
            return;
        lastShown_ = now;
        QString text = what_;
        if (total > 0)
            text += QStringLiteral(" %1%").arg(qMin<qint64>(100, done * 100 / total));
        window_.showProgress(text);
        shown_ = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    WindowServices& window_;
    QString what_;
    QElapsedTimer timer_;
    qint64 lastShown_ = 0;
    bool shown_ = false;
};

// The filters as the dialogs show them, with the preselected one.
void prepareFilters(AppContext& ctx, Prompts::FileDialogRequest& request)
{
    request.filters = qtNameFilters(BuildFilterString(ctx.ini, ctx.options.filterDefault));
    request.selectedFilter = qBound(0, ctx.options.filterDefault - 1, int(request.filters.size()) - 1);
}

// A typed name without an extension gets ".txt" while a filter other than
// the all-files one is chosen.
QString withDefaultExtension(const QString& name, const Prompts::FileDialogRequest& request, int chosenFilter)
{
    const int filter = (chosenFilter >= 0 && chosenFilter < request.filters.size()) ? chosenFilter
                                                                                    : request.selectedFilter;
    if (filter >= 0 && filter < request.filters.size() && isAllFilesFilter(request.filters.at(filter)))
        return name;
    const QString part = QFileInfo(name).fileName();
    if (part.lastIndexOf(QLatin1Char('.')) > 0)
        return name;
    return name + QLatin1Char('.') + request.defaultSuffix;
}
}

FileCommands::FileCommands(AppContext& context)
    : ctx_(context),
      recent_(std::make_unique<RecentFiles>(ctx_.ini, [this](const QString& name) { return ctx_.window.menuItem(name); }))
{
    CommandRegistry& c = ctx_.commands;
    c.add(QStringLiteral("Open1Click"), [this](int) { Open1Click(); });
    c.add(QStringLiteral("sbUpdateClick"), [this](int) { sbUpdateClick(); });
    c.add(QStringLiteral("New1Click"), [this](int) { New1Click(); });
    c.add(QStringLiteral("CloseAll1Click"), [this](int) { CloseAll1Click(); });
    c.add(QStringLiteral("Save1Click"), [this](int) { Save1Click(); });
    c.add(QStringLiteral("sbSaveClick"), [this](int) { Save1Click(); });
    c.add(QStringLiteral("Backup1Click"), [this](int) { Backup1Click(); });
    c.add(QStringLiteral("SaveAs1Click"), [this](int) { SaveAs1Click(); });
    c.add(QStringLiteral("SaveAll1Click"), [this](int) { SaveAll1Click(); });
    c.add(QStringLiteral("RecentXClick"), [this](int tag) { RecentXClick(tag); });
    c.add(QStringLiteral("MoveToClick"), [this](int tag) { MoveToClick(tag); });
}

FileCommands::~FileCommands() = default;

void FileCommands::LoadRecentFiles() { recent_->LoadRecentFiles(); }

// --- Opening -------------------------------------------------------------

bool FileCommands::ChooseTabForNewFile()
{
    TabSlots& tabs = ctx_.tabs;
    const int cur = tabs.activeSlot();
    if (tabs.IsUntitled(cur) && !tabs.editor(cur)->modified()) {
        ResetTabOptions(ctx_);
        return true;
    }
    // Right of the active tab first, then from tab 1.
    QList<int> order;
    for (int i = cur + 1; i <= TabSlots::Count; ++i)
        order.append(i);
    for (int i = 1; i < cur; ++i)
        order.append(i);
    for (const int i : order) {
        tabs.SelectTab(i);
        if (tabs.IsUntitled(i) && !tabs.editor(i)->modified()) {
            ResetTabOptions(ctx_);
            return true;
        }
    }
    for (const int i : order) {
        tabs.SelectTab(i);
        if (!tabs.editor(i)->modified() && !filledNow_.contains(i)) {
            // The file this tab gives up is remembered as it was shown.
            WriteFileState(ctx_);
            ResetTabOptions(ctx_);
            return true;
        }
    }
    tabs.SelectTab(cur);
    tabs.ActiveEditor()->setFocus();
    ctx_.window.RefreshControls();
    ctx_.prompts.message(QStringLiteral("No ") + threeBlanks + QStringLiteral("new") + threeBlanks
                             + QStringLiteral(" or unmodified tabs left for additional file(s)."),
                         Prompts::Icon::Information, Prompts::Buttons::Ok);
    return false;
}

int FileCommands::FindOpenTab(const QString& fullName) const
{
    const QString wanted = CanonicalFileName(fullName);
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        if (!ctx_.tabs.IsUntitled(slot) && CanonicalFileName(ctx_.tabs.fileName(slot)) == wanted)
            return slot;
    return 0;
}

void FileCommands::OpenIntoActiveTab(const QString& name, const QString& keepName, bool addToRecent,
                                     bool reportErrors)
{
    TabSlots& tabs = ctx_.tabs;
    const QString full = FullFileName(name);
    if (const int open = FindOpenTab(full)) {
        ctx_.prompts.beep();
        tabs.SelectTab(open);
        tabs.ActiveEditor()->setFocus();
        ctx_.window.RefreshControls();
        return;
    }
    const int slot = tabs.activeSlot();
    TextEditor* editor = tabs.ActiveEditor();
    const QFileInfo info(full);
    {
        WaitCursor hourglass;
        editor->setTrimEnds(ctx_.options.trimEnds);
        // Directories and special files are never read: a pipe would not end.
        ProgressDisplay progress(ctx_.window, QStringLiteral("Loading ") + full);
        const bool loaded = info.isFile()
                            && editor->loadFile(full, nullptr, [&progress](qint64 done, qint64 total) {
                                   progress(done, total);
                               });
        if (loaded) {
            tabs.setFileName(slot, full);
            ReadFileState(ctx_);
            if (addToRecent)
                recent_->AddRecentFile(full);
        } else if (info.exists()) {
            if (reportErrors)
                ctx_.prompts.message(QStringLiteral("Unable to open ") + quoted(full) + QLatin1Char('.'),
                                     Prompts::Icon::Warning, Prompts::Buttons::Ok);
            tabs.setFileName(slot, keepName);
        } else {
            // A new file of that name, created by Save; nothing of the tab's
            // former text may go into it.
            emptyActive();
            editor->setFileName(full);
            tabs.setFileName(slot, full);
            if (addToRecent)
                recent_->AddRecentFile(full);
        }
    }
    tabs.UpdateTabCaption();
    ctx_.window.RefreshControls();
    if (PrintMode) {
        ctx_.commands.run(QStringLiteral("Print1Click"), 0);
        New1Click();
    }
}

void FileCommands::Open1Click()
{
    if (!ChooseTabForNewFile())
        return;
    Prompts::FileDialogRequest request;
    request.title = QStringLiteral("Open file(s)");
    prepareFilters(ctx_, request);
    if (!ctx_.tabs.IsUntitled())
        request.fileName = ctx_.tabs.fileName(ctx_.tabs.activeSlot());
    request.multiple = true;
    openSeveral(ctx_.prompts.openFiles(request).files);
}

void FileCommands::WMDropFiles(const QStringList& files) { openSeveral(files); }

// Files of one drop or one Open each get a tab of their own; when none is
// left, the rest are skipped after the message.
void FileCommands::openSeveral(const QStringList& files)
{
    filledNow_.clear();
    for (const QString& file : files) {
        if (!ChooseTabForNewFile())
            break;
        OpenIntoActiveTab(file, ctx_.tabs.fileName(ctx_.tabs.activeSlot()), true, true);
        filledNow_.append(ctx_.tabs.activeSlot());
    }
    filledNow_.clear();
}

void FileCommands::RecentXClick(int tag)
{
    const QString entry = recent_->entry(tag);
    if (entry.isEmpty())
        return;
    if (!ChooseTabForNewFile())
        return;
    OpenIntoActiveTab(entry, ctx_.tabs.fileName(ctx_.tabs.activeSlot()), true, true);
}

void FileCommands::sbUpdateClick()
{
    TabSlots& tabs = ctx_.tabs;
    if (tabs.IsUntitled())
        return;
    const QString name = tabs.fileName(tabs.activeSlot());
    const int slot = tabs.activeSlot();
    CloseCancelled = false;
    New1Click();
    if (CloseCancelled)
        return;
    tabs.SelectTab(slot);
    OpenIntoActiveTab(name, name, false, true);
}

// --- Saving and closing --------------------------------------------------

void FileCommands::emptyActive()
{
    TextEditor* editor = ctx_.tabs.ActiveEditor();
    editor->newFile();
}

bool FileCommands::writeActive(const QString& fileName, bool backup)
{
    TextEditor* editor = ctx_.tabs.ActiveEditor();
    WaitCursor hourglass;
    ProgressDisplay progress(ctx_.window, QStringLiteral("Saving ") + fileName);
    SafeSaveOptions options;
    options.backup = backup;
    options.expectedSize = editor->textSize();
    options.progress = [&progress](qint64 done, qint64 total) { progress(done, total); };
    if (!SafeSave(fileName, [editor](QIODevice& device) { return editor->writeText(device); }, options))
        return false;
    editor->setModifiedFlag(false);
    editor->setFileName(fileName);
    return true;
}

// The write-error box; true for Retry.
bool FileCommands::saveFailedRetry(const QString& shownName)
{
    SaveIncomplete = true;
    return ctx_.prompts.message(QStringLiteral("Unable to write to ") + quoted(shownName) + QLatin1Char('.'),
                                Prompts::Icon::Warning, Prompts::Buttons::RetryIgnore)
           == Prompts::Answer::Retry;
}

void FileCommands::Save1Click()
{
    if (ctx_.tabs.IsUntitled()) {
        SaveAs1Click();
        ctx_.window.RefreshControls();
        return;
    }
    const QString name = ctx_.tabs.fileName(ctx_.tabs.activeSlot());
    for (;;) {
        SaveIncomplete = false;
        if (writeActive(name, backup_)) {
            WriteFileState(ctx_);
            break;
        }
        // Ignore keeps the modified flag: nothing was written.
        if (!saveFailedRetry(name))
            break;
    }
    ctx_.window.RefreshControls();
}

void FileCommands::Backup1Click()
{
    struct Flag {
        bool& flag;
        explicit Flag(bool& f) : flag(f) { flag = true; }
        ~Flag() { flag = false; }
    } backup(backup_);
    Save1Click();
}

void FileCommands::SaveAs1Click()
{
    backup_ = false;
    TabSlots& tabs = ctx_.tabs;
    const int slot = tabs.activeSlot();
    Prompts::FileDialogRequest request;
    request.title = QStringLiteral("Save ") + quoted(tabs.tabCaption(slot)) + QStringLiteral(" As");
    const QString saveAsDir = normaliseSaveAsDirectory(ctx_.options.saveAs);
    request.directory = saveAsDir.isEmpty() ? QDir::currentPath() : saveAsDir;
    prepareFilters(ctx_, request);
    if (!tabs.IsUntitled(slot))
        request.fileName = tabs.fileName(slot);
    request.defaultSuffix = QStringLiteral("txt");
    SaveIncomplete = true;
    const Prompts::FileDialogResult result = ctx_.prompts.saveFile(request);
    if (result.files.isEmpty()) {
        ctx_.window.RefreshControls();
        return;
    }
    const QString chosen = FullFileName(withDefaultExtension(result.files.first(), request, result.selectedFilter));
    for (;;) {
        SaveIncomplete = false;
        if (writeActive(chosen, false)) {
            WriteFileState(ctx_);   // still under the previous name
            break;
        }
        if (!saveFailedRetry(chosen))
            break;
    }
    // Written or ignored, the tab takes the new name; after Ignore it still
    // counts as changed.
    tabs.setFileName(slot, chosen);
    tabs.ActiveEditor()->setFileName(chosen);
    recent_->AddRecentFile(chosen);
    tabs.UpdateTabCaption();
    ctx_.window.RefreshControls();
}

void FileCommands::SaveAll1Click()
{
    TabSlots& tabs = ctx_.tabs;
    const int remembered = tabs.activeSlot();
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        tabs.SelectTab(slot);
        if (tabs.ActiveEditor()->modified())
            Save1Click();
    }
    tabs.SelectTab(remembered);
    ctx_.window.RefreshControls();
}

bool FileCommands::AskSaveChanges() { return askSaveQuestion(false); }

bool FileCommands::AskSaveChangesAndRecord() { return askSaveQuestion(true); }

// Yes saves (which records), No lets the text go; false on Cancel or when a
// Yes did not save. record: write the per-file record of a text that is not saved.
bool FileCommands::askSaveQuestion(bool record)
{
    TabSlots& tabs = ctx_.tabs;
    Prompts::Answer answer = Prompts::Answer::No;
    if (tabs.ActiveEditor()->modified())
        answer = ctx_.prompts.question(tabs.fileName(tabs.activeSlot()), saveQuestion, Prompts::Icon::Warning,
                                       Prompts::Buttons::YesNoCancel);
    switch (answer) {
    case Prompts::Answer::Yes:
        Save1Click();
        return !SaveIncomplete;
    case Prompts::Answer::No:
        if (record)
            WriteFileState(ctx_);
        return true;
    default:
        return false;
    }
}

void FileCommands::New1Click()
{
    TabSlots& tabs = ctx_.tabs;
    if (!AskSaveChanges()) {
        CloseCancelled = true;
        return;
    }
    WriteFileState(ctx_);
    emptyActive();
    tabs.setFileName(tabs.activeSlot(), UntitledName(tabs.activeSlot()));
    tabs.UpdateTabCaption();
    ResetTabOptions(ctx_);
    // The emptied tab gives way to the nearest tab on its left that holds something.
    while (tabs.activeSlot() != 1) {
        tabs.LastAccessedTab = tabs.activeSlot();
        tabs.SelectTab(tabs.activeSlot() - 1);
        if (!tabs.IsUntitled() || tabs.ActiveEditor()->modified())
            break;
    }
    ctx_.window.RefreshControls();
    tabs.ActiveEditor()->setFocus();
}

void FileCommands::CloseAll1Click()
{
    TabSlots& tabs = ctx_.tabs;
    WaitCursor hourglass;
    int emptied = 0;
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        tabs.SelectTab(slot);
        if (!AskSaveChangesAndRecord())
            break;
        emptyActive();
        tabs.setFileName(slot, UntitledName(slot));
        tabs.UpdateTabCaption();
        ResetTabOptions(ctx_);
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
    ctx_.ini.writeInteger(workspaceSection, QStringLiteral("LastTab"), tabs.activeSlot());
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        if (!tabs.IsUntitled(slot))
            ctx_.ini.writeString(workspaceSection, QString::number(slot), tabs.fileName(slot));
}

void FileCommands::RestoreWorkspace()
{
    TabSlots& tabs = ctx_.tabs;
    const int last = ctx_.ini.readInteger(workspaceSection, QStringLiteral("LastTab"), 0);
    if (last == 0)
        return;
    for (int slot = 1; slot <= TabSlots::Count; ++slot) {
        const QString name = ctx_.ini.readString(workspaceSection, QString::number(slot));
        if (name.isEmpty())
            continue;
        tabs.SelectTab(slot);
        OpenIntoActiveTab(name, tabs.fileName(slot), false, false);
    }
    // A hand-edited tab number that does not exist means the first tab.
    tabs.SelectTab(last >= 1 && last <= TabSlots::Count ? last : 1);
}

// --- Move To -------------------------------------------------------------

void FileCommands::MoveToClick(int tag)
{
    TabSlots& tabs = ctx_.tabs;
    const int s = tabs.activeSlot();
    const int d = tag;
    if (d < 1 || d > TabSlots::Count || d == s)
        return;
    tabs.SelectTab(d);
    if (!AskSaveChanges()) {
        tabs.SelectTab(s);
        return;
    }
    tabs.SelectTab(s);
    TextEditor* source = tabs.editor(s);
    TextEditor* target = tabs.editor(d);
    if (source->isEmpty() || source->lineCount() <= 0) {
        ctx_.prompts.beep();
        return;
    }
    bool copied = true;
    {
        WaitCursor hourglass;
        WriteFileState(ctx_);
        target->newFile();
        target->setLineBreaks(source->lineBreaks());
        target->setTrimEnds(ctx_.options.trimEnds);
        source->setPainting(false);
        const int paragraphs = source->paragraphCount();
        // Paragraphs as bytes, the empty one after a final break included, so
        // the target holds exactly the source's text.
        for (int p = 1; p <= paragraphs && copied; ++p)
            copied = target->appendParagraphBytes(source->paragraphBytes(p)) == 0;
        target->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        source->setPainting(true);
        source->update();
    }
    if (!copied) {
        ctx_.prompts.beep();
        target->newFile();
        return;
    }
    tabs.setFileName(d, tabs.fileName(s));
    tabs.setTabCaption(d, tabs.tabCaption(s), tabs.tabText(s));
    target->setModifiedFlag(source->modified());
    source->setModifiedFlag(false);
    source->newFile();
    tabs.setFileName(s, UntitledName(s));
    tabs.setTabCaption(s, UntitledName(s), UntitledName(s));
    tabs.SelectTab(s);
    ResetTabOptions(ctx_);
    tabs.SelectTab(d);
    target->setFileName(tabs.fileName(d));
    ReadFileState(ctx_);
    ctx_.window.RefreshControls();
}
