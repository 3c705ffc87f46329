// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery journal of each tab, and what start-up does with the journals
// a crashed run left. A tab's journal starts at its first change after it
// was loaded, saved or emptied (or when its text becomes unsaved work with
// no change, its file gone), and goes when the tab is saved, emptied,
// loaded again or back at its saved text, and at a normal Exit.
#include <QObject>
#include <QString>
#include <array>
#include <memory>

struct AppContext;
class Document;
class DocumentFiles;
class JournalWriter;

class TabJournal : public QObject {
    Q_OBJECT
public:
    // unprotectedTold is shared by the tabs: a journal that cannot be kept
    // is told in a message box once a session, whichever tab meets it.
    TabJournal(AppContext& context, Document& document, bool& unprotectedTold, QObject* parent);
    ~TabJournal() override;

    Document& document() const { return document_; }
    [[nodiscard]] bool isOpen() const;
    // Starts a journal holding the whole text now (a recovered one), on disk on return.
    [[nodiscard]] bool journalWholeText();
    void discard();
    JournalWriter& writer() const { return *writer_; }

private:
    void inserted(qint64 position, QByteArrayView bytes);
    void deleted(qint64 position, qint64 length);
    // Opens the journal before the first edit is recorded, with the text it
    // starts from unless that is the file's (always with wholeText); false
    // when none can be kept.
    [[nodiscard]] bool ensureStarted(bool wholeText = false);
    // A new journal from the whole text, in place of the open one.
    [[nodiscard]] bool restartWithText();
    // The whole text, for a start or a compaction, read as the event loop turns.
    void takeText();
    void maybeCompact();
    void unprotected(const QString& reason);

    AppContext& ctx_;
    Document& document_;
    bool& unprotectedTold_;
    std::unique_ptr<JournalWriter> writer_;
    bool unavailable_ = false;   // no journal could be started: not tried again until the text is the file's
    bool lettingGo_ = false;     // the text is the file's again: edits still announced are in it
    bool compactQueued_ = false;
};

struct [[nodiscard]] RecoveryOutcome {
    int found = 0;       // journals with something to recover
    int recovered = 0;
    int removed = 0;     // discarded by the user, or nothing was in it
    int refused = 0;
    int postponed = 0;   // "Later": asked again at the next start or from the File menu
};

class RecoveryCommands {
public:
    RecoveryCommands(AppContext& context, DocumentFiles& files, QObject* parent);
    ~RecoveryCommands();

    TabJournal& journal(int slot) const;
    // Start-up, after the workspace is back: the journals a crashed run
    // left, each asked about once. Those put off for later are asked about
    // again by File > Recover Unsaved Changes, shown while any wait.
    RecoveryOutcome RecoverAtStart();
    // A normal Exit: nothing of this run is needed any more.
    void DiscardAll();

private:
    [[nodiscard]] bool recoverOne(const QString& path);

    AppContext& ctx_;
    DocumentFiles& files_;
    std::array<TabJournal*, 8> journals_{};
    bool unprotectedTold_ = false;
};
