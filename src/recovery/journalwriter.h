#pragma once
// Journals one tab's unsaved edits, so that a crash loses at most the last
// moments of typing. Each edit is appended to a buffer in memory (cost: the
// size of the edit); the buffer goes to the file with one write and an
// fdatasync when typing pauses and at least every maxDelay while it goes on.
// Everything that costs the size of the text (the base file's hash and copy,
// the checksum of a whole text, writes, compaction) runs in order on a thread
// of the writer's own, so neither a slow disk nor a large file holds up the
// typing. The file is locked while its writer lives, so a second look at the
// folder never takes it for a crashed copy's.
#include "recovery/journalformat.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct JournalOrigin {
    QString fileName;                   // full name; empty for an untitled tab
    int slot = 0;
    bool crlf = false;                  // the tab's line-break convention
    // The file as loaded or last saved. With hashBase its hash is not known
    // yet: the writer works it out from the file in the background, and the
    // file is the base only while it still has this size and time.
    std::optional<BaseIdentity> base;
    bool hashBase = false;
};

using JournalStatus = Result<>;

class JournalWriter : public QObject {
    Q_OBJECT
public:
    explicit JournalWriter(QObject* parent);
    // Flushes what is pending and keeps the file: only discard() removes it.
    ~JournalWriter() override;

    // Creates a new journal in folder (one from RecoveryFolder()). When the
    // text the edits start from is not the base file's bytes, the caller
    // records it first with recordText().
    JournalStatus start(const QString& folder, const JournalOrigin& origin);
    [[nodiscard]] bool isOpen() const { return m_worker != nullptr; }
    [[nodiscard]] QString path() const { return m_path; }

    // The edits as the editor reports them, positions in bytes.
    void recordInsert(qint64 position, QByteArrayView bytes);
    void recordDelete(qint64 position, qint64 length);
    void recordText(QByteArray text);   // the whole text from here on

    // Replaces the journal by one holding only text, the whole document now;
    // for when size() has grown past about twice the document. Done in the
    // background: the old journal stays whole until the new one is on disk
    // in its place, and the edits recorded after this call follow the text.
    JournalStatus compact(QByteArray text);

    // For a text too big to copy on the GUI thread at once (taking in its
    // memory would stall it): memory for a copy of size bytes is made ready
    // in the background; textWanted() says when. Until the text comes
    // (recordText or compact), edits recorded are left out: it holds them.
    void wantText(qint64 size);
    [[nodiscard]] bool wantsText() const { return m_wantsText; }
    // That memory, once textWanted() came: not shared, so a copy into it
    // takes no page of its own.
    QByteArray takeTextBuffer() { return std::exchange(m_textBuffer, {}); }

    void setDelays(int idleMs, int maxMs);
    // Writes everything pending and waits until it is on the disk.
    JournalStatus flush();
    // Removes the journal and its base copy (saved, closed without saving,
    // normal exit); the writer can start() again.
    void discard();

    [[nodiscard]] qint64 durableRecords() const { return m_durableRecords; }
    // What the file holds once everything recorded so far is written.
    [[nodiscard]] qint64 size() const { return m_expectedSize; }
    // Waits for the base file's hash and copy, made in the background.
    void waitForBaseCopy();

signals:
    void flushed(qint64 durableRecords);
    // A flush failed (the disk is full, say); the edits stay buffered and
    // the next flush tries again. Emitted once until a flush succeeds.
    void failed(const QString& reason);
    // The file the edits were made to could not be read as their base (it
    // changed, or is no longer a plain file): nothing of this journal was
    // written, and it can only go on from the whole text. Queued, never
    // emitted from inside a call to the writer.
    void baseLost(const QString& reason);
    // The memory wantText() asked for is ready (takeTextBuffer()): the text
    // copied into it goes to recordText() or compact().
    void textWanted();

private:
    struct Segment {
        QByteArray bytes;
        bool crcAfter = false;   // a record's data: its CRC-32 is worked out and written by the flush
    };
    struct Worker;   // the thread and what only it touches
    void append(journal::RecordKind kind, qint64 position, qint64 length, QByteArrayView data, QByteArray owned = {});
    void queueBase(bool copy);
    void onTimer();
    void submit();
    // Takes in what the worker has finished; the status of the last job that failed.
    JournalStatus drain();
    std::unique_ptr<Worker> stopWorker(bool cancel);

    QString m_path;
    JournalOrigin m_origin;
    std::unique_ptr<Worker> m_worker;
    bool m_baseQueued = false;
    bool m_baseLost = false;
    bool m_wantsText = false;
    QByteArray m_textBuffer;
    bool m_failing = false;
    std::vector<Segment> m_pending;
    qint64 m_pendingRecords = 0;
    bool m_appendInFlight = false;
    std::optional<QByteArray> m_compactText;   // waiting for, or being written by, a compaction
    quint64 m_compactGeneration = 0;
    bool m_compactInFlight = false;
    quint64 m_baseJob = 0;
    qint64 m_durableRecords = 0;
    qint64 m_expectedSize = 0;
    qint64 m_headerSize = 0;
    int m_idleMs = 300;
    int m_maxMs = 2000;
    QTimer m_timer;
    QElapsedTimer m_sinceEdit;
    QElapsedTimer m_sinceFirstPending;
};
