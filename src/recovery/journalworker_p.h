// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The journal writer's thread and what only it touches, and the encodings
// the writer and its thread share.
#include "recovery/journalwriter.h"

#include <QtEndian>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace journalwrite {

using journal::errorText;

template <typename T>
void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

qint64 headerSize(const QString& fileName);
QByteArray encodeHeader(const JournalOrigin& origin, const std::optional<BaseIdentity>& base, qint64 created);
void appendRecordHead(QByteArray& out, journal::RecordKind kind, qint64 position, qint64 length);
// Not an errno: the edits' base file could not be read.
constexpr int baseLostCode = -1;

} // namespace journalwrite

// The writer's thread: the base file's hash and copy, the writes and the
// compactions, one job after another in the order they were asked for. What
// the jobs share (the file, its size, the base) is this thread's alone while
// it runs.
struct JournalWriter::Worker {
    enum class Kind { Base, Append, TextBegin, TextPiece, TextEnd };
    struct Job {
        Kind kind = Kind::Append;
        quint64 id = 0;
        bool copy = false;                // Base: the edits need the file's bytes
        bool hash = false;                // Base: its hash is not known yet
        std::vector<Segment> segments;    // Append
        qint64 records = 0;
        quint64 generation = 0;           // Text*: which text it belongs to
        qint64 offset = 0;                // TextPiece: where in the text; TextEnd: the text's size
        QByteArray piece;                 // TextPiece
    };
    struct Done {
        Kind kind = Kind::Append;
        int code = 0;
        QString reason;
        std::vector<Segment> segments;    // a failed append's, to try again
        qint64 records = 0;
        quint64 generation = 0;
        QByteArray piece;                 // TextPiece: the buffer, to read the next piece into
    };

    JournalWriter* owner = nullptr;
    JournalOrigin origin;
    qint64 created = 0;
    QByteArray path;
    QByteArray copyPath;
    int fd = -1;
    int dirFd = -1;
    bool dirSynced = false;
    qint64 fileSize = 0;
    std::optional<BaseIdentity> identity;   // the base as found, for the header
    bool needsBase = false;
    QString baseProblem;                     // set when the edits need a base that could not be read
    // The journal being written beside this one from a text, until it is renamed over it.
    int textFd = -1;
    quint64 textGeneration = 0;
    int textCode = 0;                        // the first write of it that failed
    qint64 textAt = 0;                       // where its text starts
    quint32 textCrc = 0;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    std::deque<Done> done;
    quint64 queued = 0;
    quint64 finished = 0;
    bool stop = false;
    std::atomic<bool> cancel {false};
    std::thread thread;

    quint64 post(Job job)
    {
        std::lock_guard lock(mutex);
        job.id = ++queued;
        queue.push_back(std::move(job));
        wake.notify_one();
        return queued;
    }
    void waitFor(quint64 id)
    {
        std::unique_lock lock(mutex);
        idle.wait(lock, [&] { return finished >= id; });
    }
    void waitIdle()
    {
        std::unique_lock lock(mutex);
        idle.wait(lock, [&] { return finished == queued; });
    }

    void run();
    Done perform(Job& job);
    QByteArray header() const { return journalwrite::encodeHeader(origin, identity, created); }
    void closeFiles()
    {
        dropText();
        if (fd >= 0)
            ::close(fd);
        if (dirFd >= 0)
            ::close(dirFd);
        fd = dirFd = -1;
    }

    // Hashes the base file (when its hash is not known) and copies it beside
    // the journal (when the edits need its bytes): a clone where the file
    // system shares blocks, else a copy. The file must still be what the tab
    // read, a plain file of that size and time, before and after; opened
    // without blocking, so a FIFO put in its place never holds the thread.
    Done base(const Job& job);
    // Appends a batch at the end of the file and syncs it (and the folder,
    // the first time); a batch that fails is cut off again, so a retry never
    // follows torn bytes.
    Done appendRecords(Job& job);
    // A journal of the header and one text record, written beside the
    // journal piece by piece, then renamed over it: the old one stays whole
    // until then.
    void beginText(const Job& job);
    Done writePiece(Job& job);
    Done endText(const Job& job);
    // Closes and removes a text journal not put in place.
    void dropText();
};
