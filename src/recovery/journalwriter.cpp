// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery/journalworker_p.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <sys/file.h>

using namespace journalwrite;

namespace {
// A record's data from this size on is checksummed by the flush, off the GUI thread.
constexpr qsizetype bigData = 64 * 1024;
// Pieces of a text read and not yet written, at most: what taking a text
// adds to the memory, whatever its size.
constexpr int piecesInFlight = 4;
}

JournalWriter::JournalWriter(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &JournalWriter::onTimer);
    m_takeTimer.setSingleShot(true);
    connect(&m_takeTimer, &QTimer::timeout, this, [this] { takePieces(false); });
}

JournalWriter::~JournalWriter()
{
    if (!isOpen())
        return;
    // Whoever the text is read from may be gone already: a text not read
    // whole is given up with the edits that follow it, and the journal on
    // disk stays as it was.
    if (m_taking) {
        m_taking.reset();
        ++m_textGeneration;
        m_pending.clear();
        m_pendingRecords = 0;
    }
    const JournalStatus status = flush();
    Q_UNUSED(status);   // nobody is left to tell
    stopWorker(false)->closeFiles();
}

JournalStatus JournalWriter::start(const QString& folder, const JournalOrigin& origin)
{
    if (isOpen())
        discard();
    const QString name = QStringLiteral("tab%1-%2-%3")
                             .arg(origin.slot)
                             .arg(::getpid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString path = folder + QLatin1Char('/') + name + QLatin1String(journal::Suffix);
    auto worker = std::make_unique<Worker>();
    worker->path = QFile::encodeName(path);
    worker->dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (worker->dirFd >= 0)
        worker->fd = ::open(worker->path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int code = errno;
    if (worker->fd >= 0 && ::flock(worker->fd, LOCK_EX | LOCK_NB) != 0)
        code = errno;
    else if (worker->fd >= 0) {
        worker->owner = this;
        worker->origin = origin;
        if (origin.fileName.isEmpty()) {
            worker->origin.base.reset();
            worker->origin.hashBase = false;
        }
        worker->identity = worker->origin.hashBase ? std::nullopt : worker->origin.base;
        worker->created = QDateTime::currentMSecsSinceEpoch();
        worker->copyPath = worker->path + journal::BaseSuffix;
        try {
            worker->thread = std::thread(&Worker::run, worker.get());
            code = 0;
        } catch (const std::system_error& error) {
            code = error.code().value();
        }
    }
    if (code != 0) {
        if (worker->fd >= 0) {
            ::unlink(worker->path.constData());
            ::close(worker->fd);
        }
        if (worker->dirFd >= 0)
            ::close(worker->dirFd);
        return {BasicStatus::Failed, RecoveryText::tr("The recovery file %1 cannot be made: %2").arg(path, errorText(code))};
    }
    m_origin = worker->origin;
    m_worker = std::move(worker);
    m_path = path;
    m_baseQueued = false;
    m_baseLost = false;
    m_failing = false;
    m_pending.clear();
    m_pendingRecords = 0;
    m_appendInFlight = false;
    m_taking.reset();
    m_textSource = {};
    m_textInFlight = false;
    m_piecesInFlight = 0;
    m_baseJob = 0;
    m_durableRecords = 0;
    m_headerSize = headerSize(m_origin.fileName);
    m_expectedSize = m_headerSize;
    return {};
}

void JournalWriter::append(journal::RecordKind kind, qint64 position, qint64 length, QByteArrayView data,
                           QByteArray owned)
{
    if (!isOpen())
        return;
    queueBase(kind != journal::RecordKind::Text);
    if (m_pending.empty() || m_pending.back().crcAfter)
        m_pending.push_back({});
    QByteArray& small = m_pending.back().bytes;
    appendRecordHead(small, kind, position, length);
    if (data.size() < bigData) {
        small.append(data);
        put<quint32>(small, journal::crc32(data));
    } else {
        m_pending.push_back({owned.isNull() ? data.toByteArray() : std::move(owned), true});
    }
    m_expectedSize += journal::RecordHeadSize + data.size() + journal::RecordTailSize;
    if (m_pendingRecords++ == 0)
        m_sinceFirstPending.start();
    m_sinceEdit.start();
    if (!m_timer.isActive())
        m_timer.start(m_idleMs);
}

// Once, before the first record or text, which tells whether the
// edits need the file's bytes (copy) or only its hash, for the header.
void JournalWriter::queueBase(bool copy)
{
    if (m_baseQueued)
        return;
    m_baseQueued = true;
    if (!m_origin.base || !(copy || m_origin.hashBase))
        return;
    Worker::Job job;
    job.kind = Worker::Kind::Base;
    job.copy = copy;
    job.hash = m_origin.hashBase;
    m_baseJob = m_worker->post(std::move(job));
}

// While a text is taken, an edit in the part not read yet is in what will be
// read; one in the part read goes after the text, at the same position.
void JournalWriter::recordInsert(qint64 position, QByteArrayView bytes)
{
    if (m_taking) {
        if (position >= m_taking->taken) {
            m_expectedSize += bytes.size();
            return;
        }
        m_taking->taken += bytes.size();
    }
    append(journal::RecordKind::Insert, position, bytes.size(), bytes);
}

void JournalWriter::recordDelete(qint64 position, qint64 length)
{
    if (m_taking) {
        qint64& taken = m_taking->taken;
        if (position + length > taken) {   // what lies in the part not read yet goes with it
            const qint64 unread = position + length - qMax(position, taken);
            m_expectedSize -= unread;
            length -= unread;
        }
        if (length <= 0)
            return;
        taken -= length;
    }
    append(journal::RecordKind::Delete, position, length, {});
}

void JournalWriter::recordText(QByteArray text)
{
    // A text being taken is given up: this one replaces it.
    if (m_taking || m_textInFlight)
        ++m_textGeneration;
    m_taking.reset();
    m_textSource = {};
    m_textInFlight = false;
    m_takeTimer.stop();
    const QByteArray owned = std::move(text);
    append(journal::RecordKind::Text, 0, owned.size(), owned, owned);
}

void JournalWriter::takeText(JournalText text)
{
    if (!isOpen())
        return;
    queueBase(false);
    // Everything recorded so far is in the text.
    m_pending.clear();
    m_pendingRecords = 0;
    m_timer.stop();
    m_textSource = std::move(text);
    m_taking = Taking {m_textSource};
    m_textInFlight = false;
    ++m_textGeneration;
    m_expectedSize = m_headerSize + journal::RecordHeadSize + m_textSource.length() + journal::RecordTailSize;
    m_takeTimer.start(0);
}

void JournalWriter::setTextPieces(qint64 bytes, int perTurn)
{
    m_pieceBytes = qMax<qint64>(1, bytes);
    m_piecesPerTurn = qMax(1, perTurn);
}

void JournalWriter::takePieces(bool all)
{
    for (int n = 0; m_taking && (all || n < m_piecesPerTurn); ++n) {
        if (m_piecesInFlight >= piecesInFlight * m_pieceBytes) {
            if (!all)
                return;   // the next turn after the worker has written some
            m_worker->waitIdle();
            (void)drain();
            continue;
        }
        if (!m_taking->begun) {   // the new journal is made when its text is first read
            Worker::Job begin;
            begin.kind = Worker::Kind::TextBegin;
            begin.generation = m_textGeneration;
            m_worker->post(std::move(begin));
            m_taking->begun = true;
        }
        m_taking->source.settle();   // may record an insertion, which moves taken
        const qint64 from = m_taking->taken;
        const qint64 size = qMin(m_pieceBytes, m_taking->source.length() - from);
        Worker::Job job;
        job.generation = m_textGeneration;
        if (size <= 0) {
            job.kind = Worker::Kind::TextEnd;
            job.offset = m_taking->read;
            m_worker->post(std::move(job));
            m_taking.reset();
            m_textInFlight = true;
            return;
        }
        QByteArray piece;
        if (!m_sparePieces.empty()) {
            piece = std::move(m_sparePieces.back());
            m_sparePieces.pop_back();
        }
        piece.resize(size);
        m_taking->source.read(from, size, piece.data());
        job.kind = Worker::Kind::TextPiece;
        job.offset = m_taking->read;
        m_taking->taken = from + size;
        m_taking->read += size;
        m_piecesInFlight += size;
        job.piece = std::move(piece);
        m_worker->post(std::move(job));
    }
    if (m_taking && !m_takeTimer.isActive())
        m_takeTimer.start(0);
}

void JournalWriter::setDelays(int idleMs, int maxMs)
{
    m_idleMs = qMax(0, idleMs);
    m_maxMs = qMax(m_idleMs, maxMs);
}

// Flushes once typing has paused for the idle delay, or the oldest pending
// edit is maxDelay old. The timer is armed once per batch, not per edit.
void JournalWriter::onTimer()
{
    if (m_pending.empty())
        return;
    const qint64 idle = m_sinceEdit.isValid() ? m_sinceEdit.elapsed() : m_idleMs;
    const qint64 oldest = m_pendingRecords > 0 ? m_sinceFirstPending.elapsed() : m_maxMs;
    if (idle >= m_idleMs || oldest >= m_maxMs) {
        submit();
        return;
    }
    m_timer.start(int(qMin<qint64>(m_idleMs - idle, m_maxMs - oldest)));
}

// Hands the worker the edits recorded, one batch at a time, so that a failed
// one goes back in front; those that follow a text wait until it is in place.
void JournalWriter::submit()
{
    if (!isOpen() || takingText() || m_appendInFlight || m_pending.empty() || m_baseLost)
        return;
    Worker::Job job;
    job.kind = Worker::Kind::Append;
    job.segments = std::exchange(m_pending, {});
    job.records = std::exchange(m_pendingRecords, 0);
    m_worker->post(std::move(job));
    m_appendInFlight = true;
}

JournalStatus JournalWriter::drain()
{
    if (!isOpen())
        return {};
    std::deque<Worker::Done> finished;
    {
        std::lock_guard lock(m_worker->mutex);
        finished.swap(m_worker->done);
    }
    JournalStatus status;
    const auto fail = [&](int code) {
        status = {BasicStatus::Failed, RecoveryText::tr("The recovery file %1 cannot be written: %2").arg(m_path, errorText(code))};
        if (!m_failing) {
            m_failing = true;
            emit failed(status.reason);
        }
    };
    bool wrote = false;
    for (Worker::Done& d : finished) {
        switch (d.kind) {
        case Worker::Kind::Base:
        case Worker::Kind::TextBegin:
            break;   // what it found shows in the writes that follow
        case Worker::Kind::TextPiece:
            m_piecesInFlight -= d.piece.size();
            if (m_sparePieces.size() < piecesInFlight && d.generation == m_textGeneration)
                m_sparePieces.push_back(std::move(d.piece));
            break;
        case Worker::Kind::Append:
            m_appendInFlight = false;
            if (d.code == 0) {
                m_durableRecords += d.records;
                wrote = true;
            } else if (d.code == baseLostCode) {
                status = {BasicStatus::Failed, RecoveryText::tr("The text that the changes were made to cannot be kept for recovery: %1")
                                     .arg(d.reason)};
                if (!m_baseLost) {
                    m_baseLost = true;
                    QTimer::singleShot(0, this, [this, why = status.reason] { emit baseLost(why); });
                }
            } else if (d.code != ECANCELED) {
                if (!takingText()) {   // else the text holds them already
                    m_pending.insert(m_pending.begin(), std::make_move_iterator(d.segments.begin()),
                                     std::make_move_iterator(d.segments.end()));
                    if (m_pendingRecords == 0)
                        m_sinceFirstPending.start();
                    m_pendingRecords += d.records;
                }
                fail(d.code);
            }
            break;
        case Worker::Kind::TextEnd:
            if (d.generation != m_textGeneration)
                break;   // given up for a newer text
            m_textInFlight = false;
            m_sparePieces.clear();   // what a text takes goes back once it is in
            if (d.code == 0) {
                m_textSource = {};
                m_durableRecords = d.records;
                m_baseLost = false;
                wrote = true;
            } else {
                // Taken again from the start once the disk may have room: the
                // edits recorded since are in the text then.
                fail(d.code);
                if (m_textSource.length) {
                    takeText(std::move(m_textSource));
                    m_takeTimer.start(m_maxMs);
                }
            }
            break;
        }
    }
    if (wrote && status.ok()) {
        m_failing = false;
        emit flushed(m_durableRecords);
    }
    if (!status.ok() && !m_baseLost)
        m_timer.start(m_maxMs);   // try again later
    else if (!m_pending.empty() && !m_timer.isActive())
        m_timer.start(0);         // edits made meanwhile: the timer decides when
    if (m_taking && !m_takeTimer.isActive())
        m_takeTimer.start(0);     // pieces written: room for the next ones
    return status;
}

JournalStatus JournalWriter::flush()
{
    if (!isOpen())
        return {};
    for (;;) {
        if (m_taking)
            takePieces(true);
        m_worker->waitIdle();
        const JournalStatus status = drain();
        if (!status.ok())
            return status;
        if (m_baseLost)
            return {BasicStatus::Failed, RecoveryText::tr("The text that the changes were made to cannot be kept for recovery.")};
        if (m_pending.empty() && !takingText())
            return {};
        submit();
    }
}

void JournalWriter::discard()
{
    if (!isOpen())
        return;
    m_timer.stop();
    m_takeTimer.stop();
    const std::unique_ptr<Worker> worker = stopWorker(true);
    ::unlink(worker->copyPath.constData());
    ::unlink(worker->path.constData());
    if (::fsync(worker->dirFd) != 0) {
        // The removal stands; a power cut now may bring back a journal whose
        // base is gone, which recovery then reports.
    }
    worker->closeFiles();
    m_pending.clear();
    m_pendingRecords = 0;
    m_taking.reset();
    m_textSource = {};
    m_textInFlight = false;
    m_piecesInFlight = 0;
    m_sparePieces.clear();
    m_durableRecords = 0;
    m_expectedSize = 0;
    m_path.clear();
}

void JournalWriter::waitForBaseCopy()
{
    if (!isOpen() || m_baseJob == 0)
        return;
    m_worker->waitFor(m_baseJob);
    (void)drain();
}

// Ends the thread: after the jobs queued, or at once (cancelling a copy
// under way) when the journal is being let go. The caller closes the files.
std::unique_ptr<JournalWriter::Worker> JournalWriter::stopWorker(bool cancel)
{
    std::unique_ptr<Worker> worker = std::move(m_worker);
    {
        std::lock_guard lock(worker->mutex);
        worker->stop = true;
        if (cancel)
            worker->cancel = true;
    }
    worker->wake.notify_all();
    worker->thread.join();
    return worker;
}
