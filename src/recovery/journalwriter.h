#pragma once
// Journals one tab's unsaved edits, so that a crash loses at most the last
// moments of typing. Each edit is appended to a buffer in memory (cost: the
// size of the edit); the buffer goes to the file with one write and an
// fdatasync when typing pauses and at least every maxDelay while it goes on,
// on a thread of its own, so a slow disk never holds up the typing.
// The file is locked while its writer lives, so a second look at the folder
// never takes it for a crashed copy's.
#include "recovery/journalformat.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

struct JournalOrigin {
    QString fileName;                   // full name; empty for an untitled tab
    int slot = 0;
    bool crlf = false;                  // the tab's line-break convention
    std::optional<BaseIdentity> base;   // the file as loaded or last saved
};

struct [[nodiscard]] JournalStatus {
    bool ok = true;
    QString reason;
};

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
    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    [[nodiscard]] QString path() const { return m_path; }

    // The edits as the editor reports them, positions in bytes.
    void recordInsert(qint64 position, QByteArrayView bytes);
    void recordDelete(qint64 position, qint64 length);
    void recordText(QByteArrayView text);   // the whole text from here on

    // Replaces the journal by one holding only text, the whole document now;
    // for when size() has grown past about twice the document. The old
    // journal stays whole until the new one is on disk in its place.
    JournalStatus compact(QByteArrayView text);

    void setDelays(int idleMs, int maxMs);
    // Writes everything pending and waits until it is on the disk.
    JournalStatus flush();
    // Removes the journal and its base copy (saved, closed without saving,
    // normal exit); the writer can start() again.
    void discard();

    [[nodiscard]] qint64 durableRecords() const { return m_durableRecords; }
    [[nodiscard]] qint64 pendingRecords() const { return m_pendingRecords; }
    [[nodiscard]] qint64 size() const { return m_durableSize + m_pending.size(); }
    // Waits for the copy of the base file made in the background (tests).
    void waitForBaseCopy();

signals:
    void flushed(qint64 durableRecords);
    // A flush failed (the disk is full, say); the edits stay buffered and
    // the next flush tries again. Emitted once until a flush succeeds.
    void failed(const QString& reason);

private:
    void append(journal::RecordKind kind, qint64 position, qint64 length, QByteArrayView data);
    void onTimer();
    void startBackgroundFlush();
    JournalStatus finishFlush(quint64 job = 0);
    JournalStatus settle(int code, QByteArray batch, qint64 records);
    void stopCopy();
    void closeFile();

    QString m_path;
    QString m_sourceName;
    QByteArray m_header;
    std::optional<BaseIdentity> m_base;
    int m_fd = -1;
    int m_dirFd = -1;
    bool m_dirSynced = false;
    bool m_failing = false;
    bool m_copyStarted = false;
    QByteArray m_pending;
    qint64 m_pendingRecords = 0;
    qint64 m_durableRecords = 0;
    qint64 m_durableSize = 0;
    int m_idleMs = 300;
    int m_maxMs = 2000;
    QTimer m_timer;
    QElapsedTimer m_sinceEdit;
    QElapsedTimer m_sinceFirstPending;
    struct FlushJob {
        quint64 id = 0;
        QByteArray batch;
        qint64 records = 0;
        int code = 0;
    };
    std::unique_ptr<FlushJob> m_job;
    quint64 m_jobs = 0;
    std::thread m_flusher;
    std::thread m_copier;
    std::atomic<bool> m_cancelCopy {false};
};
