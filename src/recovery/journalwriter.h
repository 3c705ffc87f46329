// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Journals one tab's unsaved edits, so that a crash loses at most the last
// moments of typing. Each edit is appended to a buffer in memory (cost: the
// size of the edit); the buffer goes to the file with one write and an
// fdatasync when typing pauses and at least every maxDelay while it goes on.
// Everything that costs the size of the text (the base file's hash and copy,
// the checksum and writing of a whole text, compaction) runs in order on a thread
// of the writer's own, so neither a slow disk nor a large file holds up the
// typing. The file is locked while its writer lives, so a second look at the
// folder never takes it for a crashed copy's.
#include "recovery/journalformat.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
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
    // The edits start from the base's bytes with line ends trimmed as the
    // load trims them (TrimLineEnds), not from the bytes as they are.
    bool trimmedBase = false;
};

using JournalStatus = Result<>;

// A document's whole text, read piece by piece while it goes on being edited.
struct JournalText {
    std::function<qint64()> length;
    // Copies length bytes from position from into out.
    std::function<void(qint64 from, qint64 length, char* out)> read;
    // Has every edit made so far recorded, before a piece is read.
    std::function<void()> settle;
};

class JournalWriter : public QObject {
    Q_OBJECT
public:
    explicit JournalWriter(QObject* parent);
    // Flushes what is pending and keeps the file: only discard() removes it.
    ~JournalWriter() override;

    // Creates a new journal in folder (one from RecoveryFolder()). When the
    // text the edits start from is not the base file's bytes, the caller
    // records it first with takeText().
    JournalStatus start(const QString& folder, const JournalOrigin& origin);
    [[nodiscard]] bool isOpen() const { return m_worker != nullptr; }
    [[nodiscard]] QString path() const { return m_path; }

    // The edits as the editor reports them, positions in bytes.
    void recordInsert(qint64 position, QByteArrayView bytes);
    void recordDelete(qint64 position, qint64 length);
    // The whole text from here on, held in memory already.
    void recordText(QByteArray text);

    // The journal becomes the document's whole text now and the edits after
    // it: to start from a text that is not the base file's, and to compact a
    // journal grown past about twice its text. The text is read in pieces of
    // a megabyte or so, a few of them each time the event loop turns, and
    // written by the writer's thread, so that it costs neither a copy of the
    // text in memory nor a stall. An edit recorded meanwhile in the part not
    // read yet is left out (that part is read with it); the others follow
    // the text. The old journal stays whole until the new one is on disk in
    // its place. flush() reads what is left at once.
    void takeText(JournalText text);
    [[nodiscard]] bool takingText() const { return m_taking.has_value() || m_textInFlight; }
    // For tests: the size of a piece and how many are read per turn.
    void setTextPieces(qint64 bytes, int perTurn);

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

private:
    struct Segment {
        QByteArray bytes;
        bool crcAfter = false;   // a record's data: its CRC-32 is worked out and written by the flush
    };
    struct Worker;   // the thread and what only it touches
    // A text being read: the document's bytes before `taken` are on their
    // way (as `read` bytes of the text, the edits recorded since aside).
    struct Taking {
        JournalText source;
        qint64 taken = 0;
        qint64 read = 0;
        bool begun = false;
    };
    void append(journal::RecordKind kind, qint64 position, qint64 length, QByteArrayView data, QByteArray owned = {});
    void queueBase(bool copy);
    void onTimer();
    void submit();
    // Reads pieces of the text being taken: a turn's worth, or all of it.
    void takePieces(bool all);
    // Takes in what the worker has finished; the status of the last job that failed.
    JournalStatus drain();
    std::unique_ptr<Worker> stopWorker(bool cancel);

    QString m_path;
    JournalOrigin m_origin;
    std::unique_ptr<Worker> m_worker;
    bool m_baseQueued = false;
    bool m_baseLost = false;
    bool m_failing = false;
    std::vector<Segment> m_pending;
    qint64 m_pendingRecords = 0;
    bool m_appendInFlight = false;
    std::optional<Taking> m_taking;
    JournalText m_textSource;          // kept to take it again after a failed write
    bool m_textInFlight = false;       // read whole; the new journal not yet in place
    quint64 m_textGeneration = 0;
    qint64 m_piecesInFlight = 0;       // bytes read and not yet written
    std::vector<QByteArray> m_sparePieces;
    qint64 m_pieceBytes = 1 << 20;
    int m_piecesPerTurn = 4;
    QTimer m_takeTimer;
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
