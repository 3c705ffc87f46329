#include "journalwriter.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

template <typename T>
void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

qint64 mtimeNs(const struct stat& st) { return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

QByteArray encodeHeader(const JournalOrigin& origin)
{
    const QByteArray name = QFile::encodeName(origin.fileName);
    quint32 flags = 0;
    if (origin.fileName.isEmpty())
        flags |= journal::Untitled;
    if (origin.crlf)
        flags |= journal::Crlf;
    if (origin.base)
        flags |= journal::HasBase;
    const BaseIdentity base = origin.base.value_or(BaseIdentity {});
    QByteArray out(journal::Magic, sizeof journal::Magic);
    put<quint32>(out, journal::Version);
    put<quint32>(out, quint32(journal::FixedHeaderSize + name.size() + 4));
    put<quint32>(out, ::geteuid());
    put<quint32>(out, flags);
    put<qint32>(out, origin.slot);
    put<quint32>(out, 0);
    put<qint64>(out, QDateTime::currentMSecsSinceEpoch());
    put<qint64>(out, base.size);
    put<qint64>(out, base.mtimeNs);
    put<quint64>(out, base.hash);
    put<quint32>(out, quint32(name.size()));
    out += name;
    put<quint32>(out, journal::crc32(out));
    return out;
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

// Appends a batch at offset and syncs it (and the folder, the first time);
// a batch that fails is cut off again, so a retry never follows torn bytes.
int writeBatch(int fd, int dirFd, const QByteArray& batch, qint64 offset)
{
    int code = 0;
    if (!writeAll(fd, batch.constData(), batch.size(), offset) || ::fdatasync(fd) != 0)
        code = errno;
    else if (dirFd >= 0 && ::fsync(dirFd) != 0)
        code = errno;
    if (code != 0 && ::ftruncate(fd, offset) != 0) {
        // The retry then writes over the torn bytes from the same offset.
    }
    return code;
}

// Copies the base file beside the journal, so the edits can still be replayed
// when the file itself has changed by the time they are recovered. A clone
// where the file system shares blocks, else an in-kernel copy. Left only when
// the file was the base all along (the hash is checked again on recovery).
void copyBase(const QByteArray& source, const QByteArray& target, BaseIdentity base, const std::atomic<bool>& cancel)
{
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    struct stat st {};
    bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == base.size && mtimeNs(st) == base.mtimeNs;
    const int out = ok ? ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
    ok = out >= 0;
    if (ok && ::ioctl(out, FICLONE, in) != 0) {
        qint64 done = 0;
        bool kernel = true;
        QByteArray chunk;
        while (ok && done < base.size && !cancel.load()) {
            const size_t want = size_t(qMin<qint64>(base.size - done, 8 << 20));
            ssize_t n = -1;
            if (kernel) {
                loff_t from = done;
                n = ::copy_file_range(in, &from, out, nullptr, want, 0);
                if (n < 0 && errno != EINTR && done == 0) {
                    kernel = false;   // not across these file systems: copy by hand
                    continue;
                }
            } else {
                chunk.resize(qsizetype(want));
                n = ::pread(in, chunk.data(), want, done);
                if (n > 0 && !writeAll(out, chunk.constData(), n, done))
                    n = -1;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false;
            else
                done += n;
        }
        ok = ok && done == base.size;
    }
    ok = ok && !cancel.load() && ::fdatasync(out) == 0;
    if (ok) {
        const QByteArray folder = target.left(target.lastIndexOf('/'));
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ok = ::fsync(dir) == 0;
            ::close(dir);
        }
    }
    struct stat after {};
    ok = ok && ::fstat(in, &after) == 0 && after.st_size == base.size && mtimeNs(after) == base.mtimeNs;
    if (out >= 0) {
        ::close(out);
        if (!ok)
            ::unlink(target.constData());
    }
    ::close(in);
}

} // namespace

JournalWriter::JournalWriter(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &JournalWriter::onTimer);
}

JournalWriter::~JournalWriter()
{
    if (isOpen()) {
        const JournalStatus status = flush();
        Q_UNUSED(status);   // nobody is left to tell
    }
    (void)finishFlush();
    stopCopy();
    closeFile();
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
    m_dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd >= 0)
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (m_fd >= 0)
            ::unlink(QFile::encodeName(path).constData());
        closeFile();
        return {false, QStringLiteral("The recovery file %1 cannot be made: %2").arg(path, reason(code))};
    }
    m_path = path;
    m_sourceName = origin.fileName;
    m_base = origin.fileName.isEmpty() ? std::nullopt : origin.base;
    m_dirSynced = false;
    m_failing = false;
    m_copyStarted = false;
    m_header = encodeHeader(origin);
    m_pending = m_header;
    m_pendingRecords = 0;
    m_durableRecords = 0;
    m_durableSize = 0;
    return {};
}

void JournalWriter::append(journal::RecordKind kind, qint64 position, qint64 length, QByteArrayView data)
{
    if (!isOpen())
        return;
    if (kind == journal::RecordKind::Text)
        m_copyStarted = true;   // the edits no longer need the file's text
    else if (!m_copyStarted && m_base) {
        m_copyStarted = true;
        m_cancelCopy = false;
        try {
            m_copier = std::thread(copyBase, QFile::encodeName(m_sourceName),
                                   QFile::encodeName(m_path + QLatin1String(journal::BaseSuffix)), *m_base,
                                   std::cref(m_cancelCopy));
        } catch (const std::system_error&) {
            // No thread to spare: without the copy, only the unchanged file can take the edits.
        }
    }
    const qsizetype head = m_pending.size();
    put<quint32>(m_pending, quint32(kind));
    put<quint64>(m_pending, quint64(position));
    put<quint64>(m_pending, quint64(length));
    put<quint32>(m_pending, journal::crc32(QByteArrayView(m_pending).sliced(head)));
    m_pending.append(data);
    put<quint32>(m_pending, journal::crc32(data));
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

void JournalWriter::recordText(QByteArrayView text) { append(journal::RecordKind::Text, 0, text.size(), text); }

JournalStatus JournalWriter::compact(QByteArrayView text)
{
    if (!isOpen())
        return {false, QStringLiteral("No recovery file is open.")};
    (void)finishFlush();   // superseded by the text either way
    const QString fresh = m_path + QLatin1String(journal::CompactingSuffix);
    const QByteArray freshName = QFile::encodeName(fresh);
    const int fd = ::open(freshName.constData(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    QByteArray bytes = m_header;
    const qsizetype head = bytes.size();
    put<quint32>(bytes, quint32(journal::RecordKind::Text));
    put<quint64>(bytes, 0);
    put<quint64>(bytes, quint64(text.size()));
    put<quint32>(bytes, journal::crc32(QByteArrayView(bytes).sliced(head)));
    bytes.append(text);
    put<quint32>(bytes, journal::crc32(text));
    int code = 0;
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeAll(fd, bytes.constData(), bytes.size(), 0)
        || ::fdatasync(fd) != 0 || ::rename(freshName.constData(), QFile::encodeName(m_path).constData()) != 0)
        code = errno;
    else if (::fsync(m_dirFd) != 0) {
        // In place all the same; a power cut now may bring back the old one, which is whole.
    }
    if (code != 0) {
        if (fd >= 0) {
            ::unlink(freshName.constData());
            ::close(fd);
        }
        return {false, QStringLiteral("The recovery file %1 cannot be written: %2").arg(m_path, reason(code))};
    }
    // The text replaces the file's, so the copy of it is no longer needed.
    stopCopy();
    ::unlink(QFile::encodeName(m_path + QLatin1String(journal::BaseSuffix)).constData());
    ::close(m_fd);
    m_fd = fd;
    m_copyStarted = true;
    m_dirSynced = true;
    m_failing = false;
    m_pending.clear();
    m_timer.stop();
    m_durableRecords = 1;
    m_pendingRecords = 0;
    m_durableSize = bytes.size();
    emit flushed(m_durableRecords);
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
    if (m_pending.isEmpty())
        return;
    const qint64 idle = m_sinceEdit.elapsed();
    const qint64 oldest = m_pendingRecords > 0 ? m_sinceFirstPending.elapsed() : m_maxMs;
    if (idle >= m_idleMs || oldest >= m_maxMs) {
        startBackgroundFlush();
        return;
    }
    m_timer.start(int(qMin<qint64>(m_idleMs - idle, m_maxMs - oldest)));
}

void JournalWriter::startBackgroundFlush()
{
    if (m_flusher.joinable() || !isOpen() || m_pending.isEmpty())
        return;   // one at a time: the end of the one running looks again
    m_job = std::make_unique<FlushJob>();
    m_job->id = ++m_jobs;
    m_job->batch = std::exchange(m_pending, QByteArray());
    m_job->records = std::exchange(m_pendingRecords, 0);
    FlushJob* job = m_job.get();
    const int fd = m_fd;
    const int dirFd = m_dirSynced ? -1 : m_dirFd;
    const qint64 offset = m_durableSize;
    try {
        m_flusher = std::thread([this, job, fd, dirFd, offset] {
            job->code = writeBatch(fd, dirFd, job->batch, offset);
            const quint64 id = job->id;
            QMetaObject::invokeMethod(this, [this, id] { (void)finishFlush(id); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        std::unique_ptr<FlushJob> back = std::move(m_job);
        (void)settle(writeBatch(fd, dirFd, back->batch, offset), std::move(back->batch), back->records);
    }
}

// Takes in the flush running in the background (only job when given, so a
// late notice never waits for a newer one).
JournalStatus JournalWriter::finishFlush(quint64 job)
{
    if (!m_flusher.joinable() || !m_job || (job != 0 && m_job->id != job))
        return {};
    m_flusher.join();
    std::unique_ptr<FlushJob> done = std::move(m_job);
    const JournalStatus status = settle(done->code, std::move(done->batch), done->records);
    if (!m_pending.isEmpty() && !m_timer.isActive())
        m_timer.start(0);   // edits made meanwhile: the timer decides when
    return status;
}

JournalStatus JournalWriter::settle(int code, QByteArray batch, qint64 records)
{
    if (code != 0) {
        m_pending.prepend(batch);
        m_pendingRecords += records;
        const QString text = QStringLiteral("The recovery file %1 cannot be written: %2").arg(m_path, reason(code));
        if (!m_failing) {
            m_failing = true;
            emit failed(text);
        }
        m_timer.start(m_maxMs);   // try again later
        return {false, text};
    }
    m_dirSynced = true;
    m_failing = false;
    m_durableSize += batch.size();
    m_durableRecords += records;
    emit flushed(m_durableRecords);
    return {};
}

JournalStatus JournalWriter::flush()
{
    JournalStatus status = finishFlush();
    if (!isOpen() || m_pending.isEmpty())
        return status;
    QByteArray batch = std::exchange(m_pending, QByteArray());
    const qint64 records = std::exchange(m_pendingRecords, 0);
    const int code = writeBatch(m_fd, m_dirSynced ? -1 : m_dirFd, batch, m_durableSize);
    return settle(code, std::move(batch), records);
}

void JournalWriter::discard()
{
    if (!isOpen())
        return;
    (void)finishFlush();
    m_timer.stop();
    stopCopy();
    ::unlink(QFile::encodeName(m_path + QLatin1String(journal::BaseSuffix)).constData());
    ::unlink(QFile::encodeName(m_path).constData());
    if (::fsync(m_dirFd) != 0) {
        // The removal stands; a power cut now may bring back a journal whose
        // base is gone, which recovery then reports.
    }
    closeFile();
    m_pending.clear();
    m_pendingRecords = 0;
    m_durableRecords = 0;
    m_durableSize = 0;
    m_path.clear();
}

void JournalWriter::waitForBaseCopy()
{
    if (m_copier.joinable())
        m_copier.join();
}

void JournalWriter::stopCopy()
{
    m_cancelCopy = true;
    if (m_copier.joinable())
        m_copier.join();
}

void JournalWriter::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_fd = -1;
    m_dirFd = -1;
}
