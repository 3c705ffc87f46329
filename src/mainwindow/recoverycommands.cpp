#include "mainwindow/recoverycommands.h"

#include "app/prompts.h"
#include "core/appcontext.h"
#include "core/document.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "mainwindow/filecommands.h"
#include "recovery/journalreader.h"
#include "recovery/journalwriter.h"
#include "recovery/recovery.h"

namespace {
// A journal past twice its text and this much is rewritten as the text alone.
constexpr qint64 compactSlack = 1 << 20;
}

TabJournal::TabJournal(AppContext& context, Document& document, QObject* parent)
    : QObject(parent), ctx_(context), document_(document), writer_(std::make_unique<JournalWriter>(this))
{
    TextEditor& editor = document_.editor();
    connect(&editor, &TextEditor::textInserted, this,
            [this](qint64 position, QByteArrayView bytes) { inserted(position, bytes); });
    connect(&editor, &TextEditor::textDeleted, this, [this](qint64 position, qint64 length) { deleted(position, length); });
    // Saved, emptied or loaded again: the text is the file's, nothing to recover.
    connect(&document_, &Document::textReplaced, this, [this] {
        unavailable_ = false;
        discard();
    });
    connect(&document_, &Document::saved, this, [this] {
        unavailable_ = false;
        discard();
    });
    // Undone back to the saved text.
    connect(&document_, &Document::modifiedChanged, this, [this] {
        if (!document_.modified())
            discard();
    });
    // The journal names its file: another name needs a journal of its own.
    connect(&document_, &Document::nameChanged, this, [this] { restartIfModified(); });
    connect(writer_.get(), &JournalWriter::failed, this, [this](const QString& reason) {
        ctx_.window.showNotice(QStringLiteral("The unsaved changes of ") + document_.caption().shown
                               + QStringLiteral(" cannot be kept for recovery: ") + reason);
    });
}

TabJournal::~TabJournal() = default;

bool TabJournal::isOpen() const { return writer_->isOpen(); }

void TabJournal::discard()
{
    if (writer_->isOpen())
        writer_->discard();
}

bool TabJournal::ensureStarted()
{
    if (writer_->isOpen())
        return true;
    if (unavailable_)
        return false;
    const FolderResult folder = RecoveryFolder();
    JournalOrigin origin;
    origin.slot = document_.slot() - 1;
    origin.crlf = document_.lineBreaks() == LineBreaks::CRLF;
    bool fromBase = document_.textMatchesDisk();
    if (!document_.isUntitled()) {
        origin.fileName = document_.name();
        const DiskStamp& stamp = document_.diskStamp();
        if (stamp.exists) {
            // The edits go onto the file only while it is still what the tab read.
            const IdentifyResult disk = IdentifyFile(origin.fileName);
            origin.base = disk.identity;
            const bool same = disk.identity && disk.identity->size == stamp.size
                              && disk.identity->mtimeNs == stamp.mtimeNs && StampOf(origin.fileName) == stamp;
            fromBase = fromBase && same;
        }
    }
    JournalStatus started{false, folder.problem};
    if (!folder.path.isEmpty())
        started = writer_->start(folder.path, origin);
    if (!started.ok) {
        unavailable_ = true;
        ctx_.window.showNotice(QStringLiteral("The unsaved changes of ") + document_.caption().shown
                               + QStringLiteral(" cannot be kept for recovery: ") + started.reason);
        return false;
    }
    // The text before the edit that starts the journal, when the file's bytes are not it.
    startedWithText_ = !fromBase;
    if (!fromBase)
        writer_->recordText(document_.editor().textBytes());
    return true;
}

void TabJournal::inserted(qint64 position, QByteArrayView bytes)
{
    if (document_.replacingText())
        return;
    const bool wasOpen = writer_->isOpen();
    if (!ensureStarted())
        return;
    // Announced after it was made: a journal that began with the text holds it already.
    if (wasOpen || !startedWithText_)
        writer_->recordInsert(position, bytes);
    maybeCompact();
}

void TabJournal::deleted(qint64 position, qint64 length)
{
    if (document_.replacingText())
        return;
    if (!ensureStarted())
        return;
    writer_->recordDelete(position, length);
    maybeCompact();
}

void TabJournal::maybeCompact()
{
    // The size the editor keeps counted: asking for the bytes would move its gap on every key.
    if (writer_->size() > 2 * document_.editor().textSize() + compactSlack)
        (void)writer_->compact(document_.editor().textBytes());
}

void TabJournal::restartIfModified()
{
    discard();
    unavailable_ = false;
    if (!document_.modified())
        return;
    if (ensureStarted() && document_.textMatchesDisk())
        writer_->recordText(document_.editor().textBytes());
}

bool TabJournal::journalWholeText()
{
    discard();
    unavailable_ = false;
    if (!ensureStarted())
        return false;
    if (document_.textMatchesDisk())
        writer_->recordText(document_.editor().textBytes());
    return writer_->flush().ok;
}

// --- Start-up --------------------------------------------------------------

RecoveryCommands::RecoveryCommands(AppContext& context, QObject* parent) : ctx_(context)
{
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        journals_[size_t(slot - 1)] = new TabJournal(ctx_, ctx_.tabs.document(slot), parent);
}

RecoveryCommands::~RecoveryCommands() = default;

TabJournal& RecoveryCommands::journal(int slot) const
{
    return *journals_[size_t(qBound(1, slot, TabSlots::Count) - 1)];
}

void RecoveryCommands::DiscardAll()
{
    for (TabJournal* journal : journals_)
        journal->discard();
}

RecoveryOutcome RecoveryCommands::RecoverAtStart(FileCommands& files)
{
    RecoveryOutcome outcome;
    const FolderResult folder = RecoveryFolder();
    if (folder.path.isEmpty())
        return outcome;
    for (const QString& path : FindJournals(folder.path)) {
        const JournalContents contents = ReadJournal(path);
        if (contents.problem == JournalProblem::Empty) {
            RemoveJournal(path);
            ++outcome.removed;
            continue;
        }
        ++outcome.found;
        if (!contents.ok()) {
            ctx_.prompts.message(RefuseJournal(path, contents.message), Prompts::Icon::Warning, Prompts::Buttons::Ok);
            ++outcome.refused;
            continue;
        }
        if (ctx_.prompts.message(RecoveryQuestion(contents), Prompts::Icon::Confirmation, Prompts::Buttons::YesNo)
            != Prompts::Answer::Yes) {
            RemoveJournal(path);
            ++outcome.removed;
            continue;
        }
        if (recoverOne(files, path))
            ++outcome.recovered;
    }
    return outcome;
}

// The journal goes only once the recovered text is journalled again.
bool RecoveryCommands::recoverOne(FileCommands& files, const QString& path)
{
    const RecoveredText r = Recover(ReadJournal(path));
    if (r.kind == RecoveryKind::Refused) {
        ctx_.prompts.message(RefuseJournal(path, r.message), Prompts::Icon::Warning, Prompts::Buttons::Ok);
        return false;
    }
    Document* tab = nullptr;
    bool ownTab = r.kind == RecoveryKind::OwnTab;
    if (!ownTab) {
        const int open = files.FindOpenTab(r.fileName);
        if (open && ctx_.tabs.document(open).modified()) {
            ownTab = true;   // that tab holds changes of its own (another journal's)
        } else if (open) {
            tab = &ctx_.tabs.document(open);
            ctx_.tabs.SelectTab(open);
        } else if ((tab = files.ChooseTabForNewFile())) {
            const OpenOutcome opened = files.OpenIntoActiveTab(*tab, r.fileName, {tab->name(), false, false, false});
            if (opened != OpenOutcome::Loaded && opened != OpenOutcome::NewFile)
                tab = nullptr;
        }
    }
    if (ownTab && (tab = files.ChooseTabForNewFile())) {
        tab->clear();
        tab->makeUntitled();
    }
    if (!tab)
        return false;   // no tab for it: the journal stays for the next start
    tab->setLineBreaks(r.crlf ? LineBreaks::CRLF : LineBreaks::LF);
    tab->replaceText(r.text);
    tab->setModified(true);
    if (r.kind == RecoveryKind::OwnTab && !r.suggestedName.isEmpty())
        tab->setSuggestedName(r.suggestedName);
    ctx_.window.showNotice(r.note);
    ctx_.window.RefreshControls();
    if (!journal(tab->slot()).journalWholeText())
        return true;   // the old journal is the only copy on disk: it stays
    RemoveJournal(path);
    return true;
}
