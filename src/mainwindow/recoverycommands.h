#pragma once
// The recovery journal of each tab, and what start-up does with the journals
// a crashed run left. A tab's journal starts at its first change after it
// was loaded, saved or emptied, and goes when the tab is saved, emptied,
// loaded again or back at its saved text, and at a normal Exit.
#include <QObject>
#include <QString>
#include <array>
#include <memory>

struct AppContext;
class Document;
class FileCommands;
class JournalWriter;

class TabJournal : public QObject {
    Q_OBJECT
public:
    TabJournal(AppContext& context, Document& document, QObject* parent);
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
    // starts from unless that is the file's; false when none can be kept.
    [[nodiscard]] bool ensureStarted();
    void maybeCompact();
    void restartIfModified();

    AppContext& ctx_;
    Document& document_;
    std::unique_ptr<JournalWriter> writer_;
    bool startedWithText_ = false;
    bool unavailable_ = false;   // no journal could be started: not tried again until the text is the file's
};

struct [[nodiscard]] RecoveryOutcome {
    int found = 0;       // journals with something to recover
    int recovered = 0;
    int removed = 0;     // the user said No, or nothing was in it
    int refused = 0;
};

class RecoveryCommands {
public:
    RecoveryCommands(AppContext& context, QObject* parent);
    ~RecoveryCommands();

    TabJournal& journal(int slot) const;
    // Start-up, after the workspace is back: the journals a crashed run
    // left, each asked about once.
    RecoveryOutcome RecoverAtStart(FileCommands& files);
    // A normal Exit: nothing of this run is needed any more.
    void DiscardAll();

private:
    [[nodiscard]] bool recoverOne(FileCommands& files, const QString& path);

    AppContext& ctx_;
    std::array<TabJournal*, 8> journals_{};
};
