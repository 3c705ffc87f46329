#include "journalwriter.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// A record's data from this size on is checksummed by the flush, off the GUI thread.
constexpr qsizetype bigData = 64 * 1024;
// Not an errno: the edits' base file could not be read.
constexpr int baseLostCode = -1;

template <typename T>
void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

qint64 mtimeNs(const struct stat& st) { return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

qint64 headerSize(const QString& fileName)
{
    return journal::FixedHeaderSize + QFile::encodeName(fileName).size() + 4;
}

QByteArray encodeHeader(const JournalOrigin& origin, const std::optional<BaseIdentity>& base, qint64 created)
{
    const QByteArray name = QFile::encodeName(origin.fileName);
    quint32 flags = 0;
    if (origin.fileName.isEmpty())
        flags |= journal::Untitled;
    if (origin.crlf)
        flags |= journal::Crlf;
    if (base)
        flags |= journal::HasBase;
    const BaseIdentity identity = base.value_or(BaseIdentity {});
    QByteArray out(journal::Magic, sizeof journal::Magic);
    put<quint32>(out, journal::Version);
    put<quint32>(out, quint32(headerSize(origin.fileName)));
    put<quint32>(out, ::geteuid());
    put<quint32>(out, flags);
    put<qint32>(out, origin.slot);
    put<quint32>(out, 0);
    put<qint64>(out, created);
    put<qint64>(out, identity.size);
    put<qint64>(out, identity.mtimeNs);
    put<quint64>(out, identity.hash);
    put<quint32>(out, quint32(name.size()));
    out += name;
    put<quint32>(out, journal::crc32(out));
    return out;
}

QByteArray recordHead(journal::RecordKind kind, qint64 position, qint64 length)
{
    QByteArray head;
    head.reserve(journal::RecordHeadSize);
    put<quint32>(head, quint32(kind));
    put<quint64>(head, quint64(position));
    put<quint64>(head, quint64(length));
    put<quint32>(head, journal::crc32(head));
    return head;
}

bool writeAll(int fd, const char* data, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(length), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= n;
        offset += n;
    }
    return true;
}

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

} // namespace

// The writer's thread: the base file's hash and copy, the writes and the
// compactions, one job after another in the order they were asked for. What
// the jobs share (the file, its size, the base) is this thread's alone while
// it runs.
struct JournalWriter::Worker {
    enum class Kind { Base, Append, Compact };
    struct Job {
        Kind kind = Kind::Append;
        quint64 id = 0;
        bool copy = false;                // Base: the edits need the file's bytes
        bool hash = false;                // Base: its hash is not known yet
        std::vector<Segment> segments;    // Append
        qint64 records = 0;
        QByteArray text;                  // Compact
        quint64 generation = 0;
    };
    struct Done {
        Kind kind = Kind::Append;
        int code = 0;
        QString reason;
        std::vector<Segment> segments;    // a failed append's, to try again
        qint64 records = 0;
        quint64 generation = 0;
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

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop || !queue.empty(); });
                if (queue.empty() || cancel)
                    return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            Done result = perform(job);
            {
                std::lock_guard lock(mutex);
                done.push_back(std::move(result));
                finished = job.id;
            }
            idle.notify_all();
            QMetaObject::invokeMethod(owner, [w = owner] { (void)w->drain(); }, Qt::QueuedConnection);
        }
    }

    Done perform(Job& job)
    {
        switch (job.kind) {
        case Kind::Base:
            return base(job);
        case Kind::Append:
            return appendRecords(job);
        case Kind::Compact:
            return compactTo(job);
        }
        return {};
    }

    QByteArray header() const { return encodeHeader(origin, identity, created); }
    void closeFiles()
    {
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
    Done base(const Job& job)
    {
        Done d;
        d.kind = Kind::Base;
        needsBase = job.copy;
        const BaseIdentity expected = *origin.base;
        const auto lost = [&](const QString& why) {
            identity.reset();
            if (needsBase)
                baseProblem = why;
            d.code = baseLostCode;
            d.reason = why;
            return std::move(d);
        };
        Fd in(::open(QFile::encodeName(origin.fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (in.fd < 0 || ::fstat(in.fd, &st) != 0)
            return lost(reason(errno));
        if (!S_ISREG(st.st_mode))
            return lost(QStringLiteral("it is no longer a plain file"));
        if (st.st_size != expected.size || mtimeNs(st) != expected.mtimeNs)
            return lost(QStringLiteral("it has changed on disk"));
        Fd out(job.copy ? ::open(copyPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1);
        bool copied = out.fd >= 0 && ::ioctl(out.fd, FICLONE, in.fd) == 0;
        bool copying = out.fd >= 0 && !copied;
        journal::Xxh64 hash;
        qint64 at = 0;
        if (job.hash) {
            // One read gives the hash and, without a clone, the copy.
            QByteArray chunk(1 << 20, Qt::Uninitialized);
            while (at < expected.size && !cancel) {
                const ssize_t n = ::pread(in.fd, chunk.data(), size_t(chunk.size()), at);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return lost(n < 0 ? reason(errno) : QStringLiteral("it has changed on disk"));
                hash.add(QByteArrayView(chunk.constData(), n));
                if (copying && !writeAll(out.fd, chunk.constData(), n, at))
                    copying = false;
                at += n;
            }
            copied = copied || (copying && at == expected.size);
        } else if (copying) {
            bool kernel = true;
            QByteArray chunk;
            while (copying && at < expected.size && !cancel) {
                const size_t want = size_t(qMin<qint64>(expected.size - at, 8 << 20));
                ssize_t n = -1;
                if (kernel) {
                    loff_t from = at;
                    n = ::copy_file_range(in.fd, &from, out.fd, nullptr, want, 0);
                    if (n < 0 && errno != EINTR && at == 0) {
                        kernel = false;   // not across these file systems: copy by hand
                        continue;
                    }
                } else {
                    chunk.resize(qsizetype(want));
                    n = ::pread(in.fd, chunk.data(), want, at);
                    if (n > 0 && !writeAll(out.fd, chunk.constData(), n, at))
                        n = -1;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    copying = false;
                else
                    at += n;
            }
            copied = copying && at == expected.size;
        }
        if (cancel) {
            if (out.fd >= 0)
                ::unlink(copyPath.constData());
            return lost(QStringLiteral("cancelled"));
        }
        struct stat after {};
        if (::fstat(in.fd, &after) != 0 || after.st_size != expected.size || mtimeNs(after) != expected.mtimeNs) {
            if (out.fd >= 0)
                ::unlink(copyPath.constData());
            return lost(QStringLiteral("it changed while it was read"));
        }
        identity = job.hash ? BaseIdentity {expected.size, expected.mtimeNs, hash.digest()} : expected;
        if (out.fd >= 0) {
            // A copy is kept only whole and on disk; without it, only the unchanged file takes the edits.
            if (!copied || ::fdatasync(out.fd) != 0 || ::fsync(dirFd) != 0)
                ::unlink(copyPath.constData());
        }
        return d;
    }

    // Appends a batch at the end of the file and syncs it (and the folder,
    // the first time); a batch that fails is cut off again, so a retry never
    // follows torn bytes.
    Done appendRecords(Job& job)
    {
        Done d;
        d.kind = Kind::Append;
        d.records = job.records;
        if (cancel) {
            d.code = ECANCELED;
            return d;
        }
        if (needsBase && !baseProblem.isEmpty()) {
            d.code = baseLostCode;
            d.reason = baseProblem;
            return d;
        }
        qint64 at = fileSize;
        bool ok = true;
        if (at == 0) {
            const QByteArray head = header();
            ok = writeAll(fd, head.constData(), head.size(), at);
            at += head.size();
        }
        for (const Segment& s : job.segments) {
            if (!ok)
                break;
            ok = writeAll(fd, s.bytes.constData(), s.bytes.size(), at);
            at += s.bytes.size();
            if (ok && s.crcAfter) {
                QByteArray crc;
                put<quint32>(crc, journal::crc32(s.bytes));
                ok = writeAll(fd, crc.constData(), crc.size(), at);
                at += crc.size();
            }
        }
        int code = 0;
        if (!ok || ::fdatasync(fd) != 0)
            code = errno;
        else if (!dirSynced && ::fsync(dirFd) != 0)
            code = errno;
        if (code != 0) {
            if (::ftruncate(fd, fileSize) != 0) {
                // The retry then writes over the torn bytes from the same offset.
            }
            d.code = code;
            d.segments = std::move(job.segments);
            return d;
        }
        dirSynced = true;
        fileSize = at;
        return d;
    }

    // Writes the header and the text as the journal's only record beside the
    // journal, then renames it over: the old one stays whole until then.
    Done compactTo(const Job& job)
    {
        Done d;
        d.kind = Kind::Compact;
        d.generation = job.generation;
        if (cancel) {
            d.code = ECANCELED;
            return d;
        }
        const QByteArray fresh = path + journal::CompactingSuffix;
        ::unlink(fresh.constData());
        const int newFd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        QByteArray head = header() + recordHead(journal::RecordKind::Text, 0, job.text.size());
        QByteArray crc;
        put<quint32>(crc, journal::crc32(job.text));
        const qint64 total = head.size() + job.text.size() + crc.size();
        int code = 0;
        if (newFd < 0 || ::flock(newFd, LOCK_EX | LOCK_NB) != 0 || !writeAll(newFd, head.constData(), head.size(), 0)
            || !writeAll(newFd, job.text.constData(), job.text.size(), head.size())
            || !writeAll(newFd, crc.constData(), crc.size(), head.size() + job.text.size()) || ::fdatasync(newFd) != 0
            || ::rename(fresh.constData(), path.constData()) != 0)
            code = errno;
        if (code != 0) {
            if (newFd >= 0) {
                ::unlink(fresh.constData());
                ::close(newFd);
            }
            d.code = code;
            return d;
        }
        if (::fsync(dirFd) != 0) {
            // In place all the same; a power cut now may bring back the old one, which is whole.
        }
        // The text replaces the file's, so the copy of it is no longer needed.
        ::unlink(copyPath.constData());
        ::close(fd);
        fd = newFd;
        fileSize = total;
        dirSynced = true;
        needsBase = false;
        baseProblem.clear();
        d.records = 1;
        return d;
    }
};

JournalWriter::JournalWriter(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &JournalWriter::onTimer);
}

JournalWriter::~JournalWriter()
{
    if (!isOpen())
        return;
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
        return {false, QStringLiteral("The recovery file %1 cannot be made: %2").arg(path, reason(code))};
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
    m_compactText.reset();
    m_compactInFlight = false;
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
    if (!m_baseQueued) {
        // The first record tells whether the edits need the file's bytes.
        m_baseQueued = true;
        const bool copy = kind != journal::RecordKind::Text;
        if (m_origin.base && (copy || m_origin.hashBase)) {
            Worker::Job job;
            job.kind = Worker::Kind::Base;
            job.copy = copy;
            job.hash = m_origin.hashBase;
            m_baseJob = m_worker->post(std::move(job));
        }
    }
    if (m_pending.empty() || m_pending.back().crcAfter)
        m_pending.push_back({});
    QByteArray& small = m_pending.back().bytes;
    small += recordHead(kind, position, length);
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

void JournalWriter::recordInsert(qint64 position, QByteArrayView bytes)
{
    append(journal::RecordKind::Insert, position, bytes.size(), bytes);
}

void JournalWriter::recordDelete(qint64 position, qint64 length)
{
    append(journal::RecordKind::Delete, position, length, {});
}

void JournalWriter::recordText(QByteArray text)
{
    const QByteArray owned = std::move(text);
    append(journal::RecordKind::Text, 0, owned.size(), owned, owned);
}

JournalStatus JournalWriter::compact(QByteArray text)
{
    if (!isOpen())
        return {false, QStringLiteral("No recovery file is open.")};
    // Everything recorded so far is in the text.
    m_pending.clear();
    m_pendingRecords = 0;
    m_expectedSize = m_headerSize + journal::RecordHeadSize + text.size() + journal::RecordTailSize;
    m_compactText = std::move(text);
    ++m_compactGeneration;
    m_timer.stop();
    submit();
    return {};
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
    if (m_pending.empty() && !m_compactText)
        return;
    const qint64 idle = m_sinceEdit.isValid() ? m_sinceEdit.elapsed() : m_idleMs;
    const qint64 oldest = m_pendingRecords > 0 ? m_sinceFirstPending.elapsed() : m_maxMs;
    if (idle >= m_idleMs || oldest >= m_maxMs) {
        submit();
        return;
    }
    m_timer.start(int(qMin<qint64>(m_idleMs - idle, m_maxMs - oldest)));
}

// Hands the worker what is due: a compaction first, then the edits recorded
// after it. One batch of edits at a time, so a failed one goes back in front.
void JournalWriter::submit()
{
    if (!isOpen())
        return;
    if (m_compactText && !m_compactInFlight) {
        Worker::Job job;
        job.kind = Worker::Kind::Compact;
        job.text = *m_compactText;
        job.generation = m_compactGeneration;
        m_worker->post(std::move(job));
        m_compactInFlight = true;
    }
    if (m_compactText || m_appendInFlight || m_pending.empty() || m_baseLost)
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
        status = {false, QStringLiteral("The recovery file %1 cannot be written: %2").arg(m_path, reason(code))};
        if (!m_failing) {
            m_failing = true;
            emit failed(status.reason);
        }
    };
    bool wrote = false;
    for (Worker::Done& d : finished) {
        switch (d.kind) {
        case Worker::Kind::Base:
            break;   // what it found shows in the writes that follow
        case Worker::Kind::Append:
            m_appendInFlight = false;
            if (d.code == 0) {
                m_durableRecords += d.records;
                wrote = true;
            } else if (d.code == baseLostCode) {
                status = {false, QStringLiteral("The text that the changes were made to cannot be kept for recovery: %1")
                                     .arg(d.reason)};
                if (!m_baseLost) {
                    m_baseLost = true;
                    QTimer::singleShot(0, this, [this, why = status.reason] { emit baseLost(why); });
                }
            } else if (d.code != ECANCELED) {
                if (!m_compactText) {   // else the text holds them already
                    m_pending.insert(m_pending.begin(), std::make_move_iterator(d.segments.begin()),
                                     std::make_move_iterator(d.segments.end()));
                    if (m_pendingRecords == 0)
                        m_sinceFirstPending.start();
                    m_pendingRecords += d.records;
                }
                fail(d.code);
            }
            break;
        case Worker::Kind::Compact:
            m_compactInFlight = false;
            if (d.code == 0) {
                if (d.generation == m_compactGeneration)
                    m_compactText.reset();
                m_durableRecords = d.records;
                m_baseLost = false;
                wrote = true;
            } else if (d.code != ECANCELED) {
                fail(d.code);
            }
            break;
        }
    }
    if (wrote && status.ok) {
        m_failing = false;
        emit flushed(m_durableRecords);
    }
    if (!status.ok && !m_baseLost)
        m_timer.start(m_maxMs);   // try again later
    else if (m_compactText && !m_compactInFlight)
        submit();                 // a newer text came while the last one was written
    else if (!m_pending.empty() && !m_timer.isActive())
        m_timer.start(0);         // edits made meanwhile: the timer decides when
    return status;
}

JournalStatus JournalWriter::flush()
{
    if (!isOpen())
        return {};
    for (;;) {
        m_worker->waitIdle();
        const JournalStatus status = drain();
        if (!status.ok)
            return status;
        if (m_baseLost)
            return {false, QStringLiteral("The text that the changes were made to cannot be kept for recovery.")};
        if (m_pending.empty() && !m_compactText)
            return {};
        submit();
    }
}

void JournalWriter::discard()
{
    if (!isOpen())
        return;
    m_timer.stop();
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
    m_compactText.reset();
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
