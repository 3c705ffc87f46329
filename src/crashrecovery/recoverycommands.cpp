// SPDX-License-Identifier: GPL-3.0-or-later
#include "crashrecovery/recoverycommands.h"

#include "app/prompts.h"
#include "core/appcontext.h"
#include "core/commandtable.h"
#include "core/document.h"
#include "core/documentfiles.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "recovery/journalreader.h"
#include "recovery/journalwriter.h"
#include "recovery/recovery.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

namespace {
// A journal past twice its text and this much is rewritten as the text alone.
constexpr qint64 compactSlack = 1 << 20;
const QString waitingItem = QStringLiteral("RecoverUnsavedChanges1");
}

TabJournal::TabJournal(AppContext& context, Document& document, bool& unprotectedTold, QObject* parent)
    : QObject(parent), ctx_(context), document_(document), unprotectedTold_(unprotectedTold),
      writer_(std::make_unique<JournalWriter>(this))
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
    // A text that became the only copy with no edit (its file went away)
    // would otherwise have no journal until the first key.
    connect(&document_, &Document::markedModified, this, [this] {
        if (document_.modified() && !writer_->isOpen())
            (void)ensureStarted(true);
    });
    // The journal names its file: another name needs a journal of its own.
    connect(&document_, &Document::nameChanged, this, [this] {
        discard();
        unavailable_ = false;
        if (document_.modified())
            (void)restartWithText();
    });
    connect(writer_.get(), &JournalWriter::failed, this, [this](const QString& reason) { unprotected(reason); });
    // The file changed before its copy was made: the edits go on from the text.
    connect(writer_.get(), &JournalWriter::baseLost, this, [this] {
        if (writer_->isOpen())
            (void)restartWithText();
    });
}

TabJournal::~TabJournal() = default;

bool TabJournal::isOpen() const { return writer_->isOpen(); }

void TabJournal::discard()
{
    // An insertion the editor has not announced yet is part of the text let go.
    lettingGo_ = true;
    document_.editor().announceInsertion();
    lettingGo_ = false;
    if (writer_->isOpen())
        writer_->discard();
}

bool TabJournal::ensureStarted(bool wholeText)
{
    if (writer_->isOpen())
        return true;
    if (unavailable_)
        return false;
    const Expected<QString> folder = RecoveryFolder();
    JournalOrigin origin;
    origin.slot = document_.slot() - 1;
    origin.crlf = document_.lineBreaks() == LineBreaks::CRLF;
    // A text trimmed on loading is the file's bytes trimmed again the same way.
    origin.trimmedBase = document_.textIsTrimmedDisk();
    bool fromBase = (document_.textMatchesDisk() || origin.trimmedBase) && !wholeText;
    if (!document_.isUntitled()) {
        origin.fileName = document_.name();
        const DiskStamp& stamp = document_.diskStamp();
        if (stamp.exists) {
            // The edits go onto the file only while it is still the plain file the
            // tab read; its hash and copy are made off the GUI thread.
            const bool same = stamp.regular && StampOf(origin.fileName) == stamp;
            if (same) {
                origin.base = BaseIdentity {stamp.size, stamp.mtimeNs, 0};
                origin.hashBase = true;
            }
            fromBase = fromBase && same;
        }
    }
    const JournalStatus started =
        folder ? writer_->start(*folder, origin) : JournalStatus{BasicStatus::Failed, folder.error()};
    if (!started) {
        unavailable_ = true;
        unprotected(started.reason);
        return false;
    }
    // The text before the edit that starts the journal, when the file's bytes are not it.
    if (!fromBase)
        takeText();
    return true;
}

bool TabJournal::restartWithText()
{
    discard();
    unavailable_ = false;
    return ensureStarted(true);
}

// Read from the control's buffer piece by piece as the event loop turns: no
// copy of the whole text, however large.
void TabJournal::takeText()
{
    TextEditor& editor = document_.editor();
    writer_->takeText({
        .length = [&editor] { return editor.byteLength(); },
        .read = [&editor](qint64 from, qint64 length, char* out) { editor.copyBytes(from, length, out); },
        .settle = [&editor] { editor.announceInsertion(); },
    });
}

void TabJournal::inserted(qint64 position, QByteArrayView bytes)
{
    if (document_.replacingText() || lettingGo_)
        return;
    if (!ensureStarted())
        return;
    // Announced after it was made: a journal that began with the text now
    // leaves it out, as the text still to be read holds it.
    writer_->recordInsert(position, bytes);
    maybeCompact();
}

void TabJournal::deleted(qint64 position, qint64 length)
{
    if (document_.replacingText() || lettingGo_)
        return;
    if (!ensureStarted())
        return;
    writer_->recordDelete(position, length);
    // Announced before it is made: the text is compacted once the deletion is in.
    if (!compactQueued_ && writer_->size() > 2 * (document_.editor().byteLength() - length) + compactSlack) {
        compactQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            compactQueued_ = false;
            document_.editor().announceInsertion();
            maybeCompact();
        });
    }
}

// Only where the text is just what the journal replays to: after an
// insertion is in, or from the event loop.
void TabJournal::maybeCompact()
{
    if (writer_->isOpen() && !writer_->takingText()
        && writer_->size() > 2 * document_.editor().byteLength() + compactSlack)
        takeText();
}

// Said in the status bar, and once a session in a message box that stays
// until it is read; shown from the event loop, never inside an edit.
void TabJournal::unprotected(const QString& reason)
{
    const QString text = tr("The unsaved changes of %1 cannot be kept for recovery: %2")
                             .arg(document_.caption().shown.trimmed(), reason);
    ctx_.window.showNotice(text);
    if (unprotectedTold_)
        return;
    unprotectedTold_ = true;
    QTimer::singleShot(0, this, [this, text] {
        ctx_.window.whenIdle([this, text] {
            ctx_.prompts.message(text + QStringLiteral("\n\n")
                                     + tr("If Tabquill does not end normally, they are lost: save them to keep them."),
                                 Prompts::Icon::Warning, Prompts::Buttons::Ok);
        });
    });
}

bool TabJournal::journalWholeText()
{
    return restartWithText() && writer_->flush().ok();
}

// --- Start-up --------------------------------------------------------------

RecoveryCommands::RecoveryCommands(AppContext& context, DocumentFiles& files, QObject* parent)
    : ctx_(context), files_(files)
{
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        journals_[size_t(slot - 1)] = new TabJournal(ctx_, ctx_.tabs.document(slot), unprotectedTold_, parent);
    bindCommands(ctx_, *this, {{"RecoverUnsavedChanges1Click", &RecoveryCommands::RecoverAtStart}});
}

// A window closed without Exit keeps its journals, as a crash would; a text
// still being read into one is read whole while its editor still exists.
RecoveryCommands::~RecoveryCommands()
{
    for (TabJournal* journal : journals_)
        (void)journal->writer().flush();
}

TabJournal& RecoveryCommands::journal(int slot) const
{
    return *journals_[size_t(qBound(1, slot, TabSlots::Count) - 1)];
}

void RecoveryCommands::DiscardAll()
{
    for (TabJournal* journal : journals_)
        journal->discard();
}

RecoveryOutcome RecoveryCommands::RecoverAtStart()
{
    RecoveryOutcome outcome;
    const Expected<QString> folder = RecoveryFolder();
    for (const QString& path : folder ? FindJournals(*folder) : QStringList()) {
        const JournalContents contents = ReadJournal(path);
        if (contents.status == JournalCheck::Empty) {
            RemoveJournal(path);
            ++outcome.removed;
            continue;
        }
        ++outcome.found;
        if (!contents.ok()) {
            ctx_.prompts.message(RefuseJournal(path, contents.reason), Prompts::Icon::Warning, Prompts::Buttons::Ok);
            ++outcome.refused;
            continue;
        }
        const QString question =
            RecoveryQuestion(contents) + QStringLiteral("\n\n")
            + QCoreApplication::translate("RecoveryCommands",
                                          "Later keeps them and asks again at the next start; Discard deletes them.");
        const Prompts::Answer answer =
            ctx_.prompts.message(question, Prompts::Icon::Confirmation, Prompts::Buttons::RecoverLaterDiscard);
        if (answer == Prompts::Answer::No) {   // Discard, chosen on purpose
            RemoveJournal(path);
            ++outcome.removed;
        } else if (answer != Prompts::Answer::Yes) {
            ++outcome.postponed;
        } else if (recoverOne(path)) {
            ++outcome.recovered;
        } else {
            ++outcome.postponed;   // no tab for it, or it stays as the only copy on disk
        }
    }
    if (QAction* item = ctx_.window.menuItem(waitingItem))
        item->setVisible(outcome.postponed > 0);
    return outcome;
}

// The journal goes only once the recovered text is journalled again.
bool RecoveryCommands::recoverOne(const QString& path)
{
    const RecoveredText r = Recover(ReadJournal(path));
    if (r.kind == RecoveryKind::Refused) {
        ctx_.prompts.message(RefuseJournal(path, r.message), Prompts::Icon::Warning, Prompts::Buttons::Ok);
        return false;
    }
    Document* tab = nullptr;
    bool ownTab = r.kind == RecoveryKind::OwnTab;
    if (!ownTab) {
        const int open = files_.FindOpenTab(r.fileName);
        if (open && ctx_.tabs.document(open).modified()) {
            ownTab = true;   // that tab holds changes of its own (another journal's)
        } else if (open) {
            tab = &ctx_.tabs.document(open);
            ctx_.tabs.SelectTab(open);
        } else if ((tab = files_.ChooseTabForNewFile())) {
            const OpenOutcome opened = files_.OpenIntoActiveTab(*tab, r.fileName, {.keepName = tab->name()});
            if (opened != OpenOutcome::Loaded && opened != OpenOutcome::NewFile)
                tab = nullptr;
        }
    }
    if (ownTab && (tab = files_.ChooseTabForNewFile())) {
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
