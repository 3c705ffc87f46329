// SPDX-License-Identifier: GPL-3.0-or-later
// The jobs of the journal writer's thread: the base file's hash and copy,
// appending records, and writing a journal from a whole text.
#include "recovery/journalworker_p.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>

using namespace journalwrite;
using journal::Fd;
using journal::mtimeNs;

namespace journalwrite {

// Counts the encoded bytes of the name, not its QString characters. A 10-byte name gives 68 + 10 +
// 4 = 82, and an untitled text gives 72.
qint64 headerSize(const QString& fileName)
{
    return journal::FixedHeaderSize + QFile::encodeName(fileName).size() + 4;
}

// The fields must go out in exactly this order, as parse reads them at fixed offsets: flags at 20,
// base size at 40, name length at 64.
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
    // Trimming describes how the base is read, so the flag is left out when there is no base.
    if (base && origin.trimmedBase)
        flags |= journal::TrimmedBase;
    const BaseIdentity identity = base.value_or(BaseIdentity {});
    QByteArray out(journal::Magic, sizeof journal::Magic);
    put<quint32>(out, journal::Version);
    put<quint32>(out, quint32(headerSize(origin.fileName)));
    // The effective user id, which parse compares with its own.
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
    // The CRC is worked out before put() appends it, so it covers everything written so far and
    // not itself.
    put<quint32>(out, journal::crc32(out));
    return out;
}

void appendRecordHead(QByteArray& out, journal::RecordKind kind, qint64 position, qint64 length)
{
    // out may already hold other bytes, so the CRC is taken from here on, over the 20 bytes just
    // added.
    const qsizetype at = out.size();
    put<quint32>(out, quint32(kind));
    put<quint64>(out, quint64(position));
    put<quint64>(out, quint64(length));
    put<quint32>(out, journal::crc32(QByteArrayView(out).sliced(at)));
}

} // namespace journalwrite

namespace {

// The base file is read through a buffer mapped on its own, so that it goes
// back to the system when the job ends: the thread's malloc arena would keep
// a freed megabyte resident for as long as the journal lives.
struct ReadBuffer {
    static constexpr size_t size = 1 << 20;
    char* data = nullptr;
    ReadBuffer()
    {
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // On failure data stays null, which those who use the buffer must test.
        data = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    }
    ~ReadBuffer()
    {
        if (data)
            ::munmap(data, size);
    }
    // A copy would unmap the same pages twice.
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
};

// Goes on after a short write or a signal until all is written. On false, errno is that of the
// failed pwrite, and part of the data may already be in the file.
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

} // namespace

void JournalWriter::Worker::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            // stop alone does not end the loop while jobs are queued: they are still done first.
            // cancel makes it return at once and leaves them.
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (queue.empty() || cancel)
                return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        // Runs without the lock, so others can queue jobs during a slow write or sync.
        Done result = perform(job);
        {
            std::lock_guard lock(mutex);
            done.push_back(std::move(result));
            // Set under the same lock as the result, so whoever waits on idle for this id also
            // finds its Done in the list.
            finished = job.id;
        }
        idle.notify_all();
        // Queued, so drain() runs from the owner's event loop and not on this thread.
        QMetaObject::invokeMethod(owner, [w = owner] { (void)w->drain(); }, Qt::QueuedConnection);
    }
}

JournalWriter::Worker::Done JournalWriter::Worker::perform(Job& job)
{
    // A Base job is let through because base() looks at cancel itself and records the base as
    // lost.
    if (cancel && job.kind != Kind::Base) {   // let go: nothing more is written
        Done d;
        d.kind = job.kind;
        d.code = ECANCELED;
        return d;
    }
    switch (job.kind) {
    case Kind::Base:
        return base(job);
    case Kind::Append:
        return appendRecords(job);
    case Kind::TextBegin: {
        beginText(job);
        Done d;
        d.kind = Kind::TextBegin;
        return d;
    }
    case Kind::TextPiece:
        return writePiece(job);
    case Kind::TextEnd:
        return endText(job);
    }
    return {};
}

JournalWriter::Worker::Done JournalWriter::Worker::base(const Job& job)
{
    Done d;
    d.kind = Kind::Base;
    // Set before anything can fail, since lost() uses it to decide whether later appends must be
    // refused.
    needsBase = job.copy;
    const BaseIdentity expected = *origin.base;
    // Each failure goes through here. When a copy was wanted, the reason is kept in baseProblem
    // and appendRecords gives it back instead of writing edits whose base is gone.
    const auto lost = [&](const QString& why) {
        identity.reset();
        if (needsBase)
            baseProblem = why;
        d.code = baseLostCode;
        d.reason = why;
        return std::move(d);
    };
    // O_NONBLOCK keeps the open from hanging should the name now belong to a FIFO; the S_ISREG
    // test then turns it away.
    Fd in(::open(QFile::encodeName(origin.fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0)
        return lost(errorText(errno));
    if (!S_ISREG(st.st_mode))
        return lost(RecoveryText::tr("it is no longer a plain file"));
    if (st.st_size != expected.size || mtimeNs(st) != expected.mtimeNs)
        return lost(RecoveryText::tr("it has changed on disk"));
    // O_EXCL leaves an existing copy alone. When the copy cannot be made, out.fd is -1 and the
    // hash is still worked out.
    Fd out(job.copy ? ::open(copyPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1);
    // A clone shares the file's blocks and needs no copying, but not every file system can do it;
    // otherwise the bytes are copied below.
    bool copied = out.fd >= 0 && ::ioctl(out.fd, FICLONE, in.fd) == 0;
    bool copying = out.fd >= 0 && !copied;
    journal::Xxh64 hash;
    qint64 at = 0;
    if (job.hash) {
        // One read gives the hash and, without a clone, the copy.
        const ReadBuffer chunk;
        if (!chunk.data)
            return lost(errorText(ENOMEM));
        while (at < expected.size && !cancel) {
            const ssize_t n = ::pread(in.fd, chunk.data, ReadBuffer::size, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return lost(n < 0 ? errorText(errno) : RecoveryText::tr("it has changed on disk"));
            hash.add(QByteArrayView(chunk.data, n));
            // A failed write gives up the copy, not the job: the hash still needs the rest of the
            // file.
            if (copying && !writeAll(out.fd, chunk.data, n, at))
                copying = false;
            at += n;
        }
        copied = copied || (copying && at == expected.size);
    } else if (copying) {
        bool kernel = true;
        std::optional<ReadBuffer> chunk;
        while (copying && at < expected.size && !cancel) {
            // At most 8 MiB at a time, so cancel is looked at between pieces.
            const size_t want = size_t(qMin<qint64>(expected.size - at, 8 << 20));
            ssize_t n = -1;
            if (kernel) {
                // The kernel advances from, a copy of at, so that at is moved on in one place
                // below for both ways of reading. The output offset is null, which writes at the
                // descriptor's own position.
                loff_t from = at;
                n = ::copy_file_range(in.fd, &from, out.fd, nullptr, want, 0);
                // Falls back just at the start. Once bytes have been copied, an error other than a
                // signal ends the copy.
                if (n < 0 && errno != EINTR && at == 0) {
                    kernel = false;   // not across these file systems: copy by hand
                    continue;
                }
            } else {
                if (!chunk)
                    chunk.emplace();
                if (!chunk->data)
                    break;   // no memory for it: no copy
                n = ::pread(in.fd, chunk->data, qMin(want, ReadBuffer::size), at);
                if (n > 0 && !writeAll(out.fd, chunk->data, n, at))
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
    // A cancelled loop leaves a partial copy behind, so it is removed here.
    if (cancel) {
        if (out.fd >= 0)
            ::unlink(copyPath.constData());
        return lost(RecoveryText::tr("cancelled"));
    }
    struct stat after {};
    // Size and time are compared again after the reading: a write in the middle could give a hash,
    // or a copy, that mixes two states of the file.
    if (::fstat(in.fd, &after) != 0 || after.st_size != expected.size || mtimeNs(after) != expected.mtimeNs) {
        if (out.fd >= 0)
            ::unlink(copyPath.constData());
        return lost(RecoveryText::tr("it changed while it was read"));
    }
    identity = job.hash ? BaseIdentity {expected.size, expected.mtimeNs, hash.digest()} : expected;
    // The data is synced before the folder, which makes the new name last. Without a copy the job
    // still succeeds, as the identity is known.
    if (out.fd >= 0) {
        // A copy is kept only whole and on disk; without it, only the unchanged file takes the edits.
        if (!copied || ::fdatasync(out.fd) != 0 || ::fsync(dirFd) != 0)
            ::unlink(copyPath.constData());
    }
    return d;
}

// Writes from fileSize on and moves fileSize only after the sync. A failed append therefore leaves
// the offset where it was, and the same segments can be written again.
JournalWriter::Worker::Done JournalWriter::Worker::appendRecords(Job& job)
{
    Done d;
    d.kind = Kind::Append;
    d.records = job.records;
    if (needsBase && !baseProblem.isEmpty()) {
        d.code = baseLostCode;
        d.reason = baseProblem;
        return d;
    }
    qint64 at = fileSize;
    bool ok = true;
    // Nothing has been written yet, so the header goes out together with the first records.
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
        // The CRC covers this segment's bytes alone, so a record's data must be one whole segment.
        // Other segments are written as they are.
        if (ok && s.crcAfter) {
            QByteArray crc;
            put<quint32>(crc, journal::crc32(s.bytes));
            ok = writeAll(fd, crc.constData(), crc.size(), at);
            at += crc.size();
        }
    }
    int code = 0;
    // A failed write skips the sync, so errno is still that of the write.
    if (!ok || ::fdatasync(fd) != 0)
        code = errno;
    else if (!dirSynced && ::fsync(dirFd) != 0)
        code = errno;
    if (code != 0) {
        if (::ftruncate(fd, fileSize) != 0) {
            // The retry then writes over the torn bytes from the same offset.
        }
        d.code = code;
        // Handed back so that the owner still has the bytes for a retry.
        d.segments = std::move(job.segments);
        return d;
    }
    // The folder needs one sync for the journal's name; later appends change the file alone.
    dirSynced = true;
    fileSize = at;
    return d;
}

void JournalWriter::Worker::dropText()
{
    if (textFd < 0)
        return;
    ::unlink((path + journal::CompactingSuffix).constData());
    ::close(textFd);
    textFd = -1;
}

// Failures are kept in textCode rather than returned. The pieces that follow are then skipped, and
// endText reports the error.
void JournalWriter::Worker::beginText(const Job& job)
{
    dropText();   // a text taken before and given up
    textGeneration = job.generation;
    textCode = 0;
    textCrc = 0;
    const QByteArray fresh = path + journal::CompactingSuffix;
    ::unlink(fresh.constData());
    textFd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The lock keeps FindJournals in another process from removing the file while it is written.
    // It belongs to the open descriptor, so it holds through the rename and then guards the
    // journal itself.
    if (textFd < 0 || ::flock(textFd, LOCK_EX | LOCK_NB) != 0) {
        textCode = errno;
        return;
    }
    // The header now; the record's head, which holds the text's length, last.
    const QByteArray head = header();
    // Leaves 24 bytes free for the record's head: after a header of 82 bytes the text starts at
    // 106.
    textAt = head.size() + journal::RecordHeadSize;
    if (!writeAll(textFd, head.constData(), head.size(), 0))
        textCode = errno;
}

JournalWriter::Worker::Done JournalWriter::Worker::writePiece(Job& job)
{
    Done d;
    d.kind = Kind::TextPiece;
    d.generation = job.generation;
    if (job.generation == textGeneration && textFd >= 0 && textCode == 0) {
        // The CRC runs on from piece to piece, so pieces must come in the order of the text even
        // though each has its own offset.
        textCrc = journal::crc32(job.piece, textCrc);
        if (!writeAll(textFd, job.piece.constData(), job.piece.size(), textAt + job.offset))
            textCode = errno;
    }
    // The buffer goes back to the owner whether or not it was written.
    d.piece = std::move(job.piece);
    return d;
}

JournalWriter::Worker::Done JournalWriter::Worker::endText(const Job& job)
{
    Done d;
    d.kind = Kind::TextEnd;
    d.generation = job.generation;
    // The open file belongs to a later text by now, so it is left alone.
    if (job.generation != textGeneration) {
        d.code = ECANCELED;
        return d;
    }
    // In this job offset carries the length of the whole text.
    const qint64 size = job.offset;
    QByteArray head;
    appendRecordHead(head, journal::RecordKind::Text, 0, size);
    QByteArray crc;
    put<quint32>(crc, textCrc);
    // Everything is written and synced before the rename, so at each moment path names a whole
    // journal, the old one or the new one. The head goes into the 24 bytes left free before the
    // text.
    if (textCode == 0 && textFd >= 0
        && (!writeAll(textFd, head.constData(), head.size(), textAt - head.size())
            || !writeAll(textFd, crc.constData(), crc.size(), textAt + size) || ::fdatasync(textFd) != 0
            || ::rename((path + journal::CompactingSuffix).constData(), path.constData()) != 0))
        textCode = errno;
    if (textCode != 0 || textFd < 0) {
        // EBADF stands in when there is no open file and no recorded error.
        d.code = textCode != 0 ? textCode : EBADF;
        dropText();
        return d;
    }
    if (::fsync(dirFd) != 0) {
        // In place all the same; a power cut now may bring back the old one, which is whole.
    }
    // The text replaces the file's, so the copy of it is no longer needed.
    ::unlink(copyPath.constData());
    ::close(fd);
    // The new file becomes the one that appends go to. textFd is set to -1 so that a later
    // dropText() does not close it.
    fd = std::exchange(textFd, -1);
    // With the text at 106 and 1000 bytes long, the next record starts at 106 + 1000 + 4 = 1110.
    fileSize = textAt + size + crc.size();
    dirSynced = true;
    // The journal now holds the text itself, so a base lost earlier no longer stops appendRecords.
    needsBase = false;
    baseProblem.clear();
    d.records = 1;
    return d;
}
