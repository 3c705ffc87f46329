// SPDX-License-Identifier: GPL-3.0-or-later
#include "journalreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies a little-endian number out of bytes at any offset, aligned or not. It does not look at
// the array's length, so the caller must first hold at + sizeof(T) bytes; parse does that with
// Reader::have().
template <typename T>
T get(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

// Takes the contents by value, so whatever the parse had filled in by then, such as the path and
// the header, goes back with the refusal. The records are cleared, which leaves a refused journal
// with no edit to replay.
JournalContents refuse(JournalContents contents, JournalCheck status, const QString& reason)
{
    contents.status = status;
    contents.reason = reason;
    contents.records.clear();
    return contents;
}

QString outsideTheText()
{
    return RecoveryText::tr("An edit of the recovery file lies outside the text; none of its changes are used.");
}

// A gap buffer: a run of typing at one place costs the size of the typing,
// not of the text, however many edits the journal holds.
class GapText {
public:
    // The gap starts empty at the end of the text, so nothing is copied until an edit comes.
    explicit GapText(QByteArray text)
        : m_buf(std::move(text)), m_gapStart(m_buf.size()), m_gapEnd(m_buf.size())
    {
    }
    [[nodiscard]] qint64 size() const { return m_buf.size() - (m_gapEnd - m_gapStart); }
    // at must lie in [0, size()]; ReplayJournal checks it before the call, as nothing here does.
    void insert(qint64 at, QByteArrayView data)
    {
        moveGap(at);
        // Grows after the gap has moved, because grow() keeps the gap's start where it is and adds
        // the room behind it.
        if (m_gapEnd - m_gapStart < data.size())
            grow(data.size());
        std::memcpy(m_buf.data() + m_gapStart, data.data(), size_t(data.size()));
        m_gapStart += data.size();
    }
    // Widens the gap over the bytes that follow it, so no deleted byte is touched. With "abcdef",
    // erase(2, 3) moves the gap to 2 and its end from 2 to 5, which leaves "ab" before it and "f"
    // after it. The caller must make sure that at + length is within the text.
    void erase(qint64 at, qint64 length)
    {
        moveGap(at);
        m_gapEnd += length;
    }
    // Pushes the gap to the end and cuts it off there, so the text is in one piece again. The
    // buffer is moved out, so the object is used up afterwards.
    QByteArray take()
    {
        moveGap(size());
        m_buf.truncate(m_gapStart);
        return std::move(m_buf);
    }

private:
    void moveGap(qint64 at)
    {
        char* d = m_buf.data();
        // Going left, the n bytes between at and the gap slide to the gap's far side; going right,
        // the n bytes behind it slide to its near side. The cost is the distance moved. When n is
        // larger than the gap the two ranges overlap, hence memmove.
        if (at < m_gapStart) {
            const qint64 n = m_gapStart - at;
            std::memmove(d + m_gapEnd - n, d + at, size_t(n));
            m_gapStart -= n;
            m_gapEnd -= n;
        } else if (at > m_gapStart) {
            const qint64 n = at - m_gapStart;
            std::memmove(d + m_gapStart, d + m_gapEnd, size_t(n));
            m_gapStart += n;
            m_gapEnd += n;
        }
    }
    void grow(qint64 need)
    {
        // The spare room is an eighth of the text plus 4096, so that a long run of inserts does
        // not copy the text each time. For a text of 80000 bytes and an insert of 10, the new gap
        // is 10 + 10000 + 4096 = 14106 bytes.
        const qint64 gap = need + size() / 8 + 4096;
        QByteArray bigger(size() + gap, Qt::Uninitialized);
        std::memcpy(bigger.data(), m_buf.constData(), size_t(m_gapStart));
        const qint64 tail = m_buf.size() - m_gapEnd;
        // The part behind the gap goes to the very end of the new buffer, so all the new room lies
        // between the two parts. The bytes in between stay uninitialized; take() cuts them off.
        std::memcpy(bigger.data() + bigger.size() - tail, m_buf.constData() + m_gapEnd, size_t(tail));
        m_gapEnd = bigger.size() - tail;
        m_buf = std::move(bigger);
    }

    // The text is [0, m_gapStart) followed by [m_gapEnd, m_buf.size()), with m_gapStart <=
    // m_gapEnd throughout.
    QByteArray m_buf;
    qint64 m_gapStart;
    qint64 m_gapEnd;
};

} // namespace

namespace {

// A journal's bytes as the parser asks for them: all of them in memory, or
// read from the file in pieces as far as the parse goes. Nothing is read or
// looked at past size(), so a tail cut short or a length that overshoots the
// file is only ever a torn record, and a huge sparse file costs what its
// records hold, not its size.
class Reader {
public:
    // With everything in memory, bytes_ is already size_ long, so have() finds nothing to read and
    // the missing descriptor is not used.
    explicit Reader(const QByteArray& whole) : bytes_(whole), size_(whole.size()) {}
    Reader(int fd, qint64 size) : fd_(fd), size_(size) {}

    [[nodiscard]] qint64 size() const { return size_; }
    QByteArray& bytes() { return bytes_; }
    [[nodiscard]] const QString& error() const { return error_; }

    // Holds [0, end) in bytes(): false when the file ends first (it shrank)
    // or cannot be read.
    [[nodiscard]] bool have(qint64 end)
    {
        if (end > size_)
            return false;
        // One pread may give less than was asked for, so this goes on until end is reached.
        while (bytes_.size() < end) {
            // Ahead in pieces of a megabyte, so many small records cost few reads.
            const qint64 from = bytes_.size();
            // For the first 16 bytes of a 5 MiB file this asks for 1 MiB; a record that ends
            // beyond the next megabyte is asked for in full.
            const qint64 to = qMin(size_, qMax(end, from + readAhead));
            bytes_.resize(to);
            const ssize_t n = ::pread(fd_, bytes_.data() + from, size_t(to - from), from);
            if (n < 0 && errno == EINTR) {
                bytes_.truncate(from);
                continue;
            }
            if (n <= 0) {
                // The message is made before the truncate below, so that errno is still that of
                // the read. An early end of the file has no errno and gets its own words.
                error_ = n < 0 ? journal::errorText(errno) : RecoveryText::tr("it became shorter while it was read");
                // Takes back the bytes that resize() added but no read filled, so bytes_ holds
                // file data alone.
                bytes_.truncate(from);
                size_ = from;
                return false;
            }
            bytes_.truncate(from + n);
        }
        return true;
    }

    // Every byte from at on is zero (blocks a power cut never wrote); the
    // holes of a sparse file are passed over without reading them.
    [[nodiscard]] bool zerosFrom(qint64 at)
    {
        const auto zeros = [](const char* p, qint64 n) {
            return std::all_of(p, p + n, [](char c) { return c == 0; });
        };
        // An empty journal counts as all zeros too, which parse turns into Empty.
        if (fd_ < 0)
            return at >= size_ || zeros(bytes_.constData() + at, size_ - at);
        QByteArray chunk;
        while (at < size_) {
            qint64 runEnd = size_;
            // SEEK_DATA gives the next offset at or after at that holds data, and ENXIO when there
            // is none before the end.
            const off_t data = ::lseek(fd_, at, SEEK_DATA);
            if (data < 0 && errno == ENXIO)
                return true;   // a hole to the end
            if (data >= 0) {   // else no SEEK_DATA here: everything is read
                at = data;
                const off_t hole = ::lseek(fd_, at, SEEK_HOLE);
                if (hole > at)
                    runEnd = qMin<qint64>(hole, size_);
            }
            while (at < runEnd) {
                // The scan uses its own chunk and not bytes_, so a long run of zeros is looked
                // through without being kept in memory.
                const qint64 want = qMin(runEnd - at, readAhead);
                chunk.resize(want);
                const ssize_t n = ::pread(fd_, chunk.data(), size_t(want), at);
                if (n < 0 && errno == EINTR)
                    continue;
                // A failed read counts as "not zero", so a tail that could not be looked at is not
                // passed off as blocks that were never written.
                if (n <= 0)
                    return n == 0;   // the end came early: nothing more to look at
                if (!zeros(chunk.constData(), n))
                    return false;
                at += n;
            }
        }
        return true;
    }

private:
    static constexpr qint64 readAhead = 1 << 20;
    QByteArray bytes_;
    int fd_ = -1;
    qint64 size_ = 0;
    QString error_;
};

// No record of ours holds more than the machine's memory: a length past it is damage.
qint64 largestRecord()
{
    // sysconf gives -1 for a value it does not know; then there is no limit. With 2097152 pages of
    // 4096 bytes the limit is 8 GiB.
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : std::numeric_limits<qint64>::max();
}

// Checks from the outside in, each step relying on the one before: magic, header size, header CRC,
// version, name, owner, then the records. In the record loop a break means a cut-off tail, where
// the records so far are kept, and a return means the whole journal is refused.
JournalContents parse(Reader& in, const QString& path)
{
    JournalContents c;
    c.path = path;
    // The size is taken once here. Should the file turn out shorter, have() fails and the journal
    // is unreadable, not cut off.
    const qint64 n = in.size();
    const QByteArray& bytes = in.bytes();
    const QString shown = path.isEmpty() ? RecoveryText::tr("The recovery file") : RecoveryText::tr("The recovery file %1").arg(path);
    const auto unreadable = [&] {
        return refuse(c, JournalCheck::Unreadable, RecoveryText::tr("%1 cannot be read: %2").arg(shown, in.error()));
    };
    if (in.zerosFrom(0))   // made, never flushed (or its blocks never reached the disk)
        return refuse(c, JournalCheck::Empty, QString());
    if (!in.have(qMin<qint64>(n, 16)))
        return unreadable();
    // Compares as many bytes as there are, up to eight. A 5-byte file holding "TQJRN" passes and
    // becomes Empty below, while five other bytes are refused as foreign and so are not taken for
    // a journal to be removed.
    if (std::memcmp(bytes.constData(), journal::Magic, size_t(qMin<qint64>(n, sizeof journal::Magic))) != 0)
        return refuse(c, JournalCheck::NotAJournal, RecoveryText::tr("%1 is not one of Tabquill's.").arg(shown));
    if (n < 16)
        return refuse(c, JournalCheck::Empty, QString());
    const quint32 version = get<quint32>(bytes, 8);
    const quint32 headerSize = get<quint32>(bytes, 12);
    // The lower bound, 68 + 4 = 72, keeps the fixed fields and the CRC inside the header. The
    // upper bound comes before the comparison with n, so that a wildly wrong size counts as damage
    // and not as a header cut short.
    if (headerSize < journal::FixedHeaderSize + 4 || headerSize > (1u << 20))
        return refuse(c, JournalCheck::DamagedHeader, RecoveryText::tr("%1 is damaged: its header does not check.").arg(shown));
    if (n < qint64(headerSize))   // cut off in its first flush: no edit ever reached it
        return refuse(c, JournalCheck::Empty, QString());
    if (!in.have(headerSize))
        return unreadable();
    const qsizetype crcAt = qsizetype(headerSize) - 4;
    if (journal::crc32(QByteArrayView(bytes).first(crcAt)) != get<quint32>(bytes, crcAt))
        return refuse(c, JournalCheck::DamagedHeader, RecoveryText::tr("%1 is damaged: its header does not check.").arg(shown));
    // Asked after the CRC, so the version number can be relied on, and before the name length, so
    // a newer header with other fields is reported as newer and not as damaged.
    if (version > journal::Version)
        return refuse(c, JournalCheck::NewerVersion,
                      RecoveryText::tr("%1 was written by a newer Tabquill (format %2); this one reads format %3.")
                          .arg(shown, QString::number(version), QString::number(journal::Version)));
    const quint32 nameLength = get<quint32>(bytes, 64);
    // The name must fill exactly what the fixed part and the CRC leave: a header of 82 bytes has a
    // name of 82 - 68 - 4 = 10. The subtraction cannot wrap, as headerSize is at least 72.
    if (version == 0 || nameLength != headerSize - journal::FixedHeaderSize - 4)
        return refuse(c, JournalCheck::DamagedHeader, RecoveryText::tr("%1 is damaged: its header does not check.").arg(shown));

    JournalHeader& h = c.header;
    h.version = version;
    h.uid = get<quint32>(bytes, 16);
    const quint32 flags = get<quint32>(bytes, 20);
    h.slot = get<qint32>(bytes, 24);
    h.created = QDateTime::fromMSecsSinceEpoch(get<qint64>(bytes, 32));
    // Without the flag the three base fields are zeros from encodeHeader, which must not pass for
    // a real identity.
    if (flags & journal::HasBase)
        h.base = BaseIdentity {get<qint64>(bytes, 40), get<qint64>(bytes, 48), get<quint64>(bytes, 56)};
    h.crlf = flags & journal::Crlf;
    h.trimmedBase = flags & journal::TrimmedBase;
    if (!(flags & journal::Untitled))
        h.fileName = QFile::decodeName(bytes.mid(journal::FixedHeaderSize, nameLength));
    // The owner is also written in the header, so bytes given to ParseJournal are checked too. The
    // header is filled in by now, so the refusal still carries the file's name.
    if (h.uid != ::geteuid())
        return refuse(c, JournalCheck::OtherUser,
                      RecoveryText::tr("%1 belongs to another user (user id %2).").arg(shown, QString::number(h.uid)));

    const auto corrupt = [&](qint64 at) {
        return refuse(c, JournalCheck::Corrupt,
                      RecoveryText::tr("%1 is damaged at byte %2; none of its changes are used.").arg(shown, QString::number(at)));
    };
    const qint64 largest = largestRecord();
    qint64 at = headerSize;
    while (at < n) {
        const qint64 left = n - at;
        // Even a Delete needs its 24-byte head, so fewer bytes can only be the start of a record.
        if (left < journal::RecordHeadSize)
            break;   // cut off
        if (!in.have(at + journal::RecordHeadSize))
            return unreadable();
        // The CRC stands right behind the 20 bytes it covers. Until it matches, the length must
        // not be used to find the next record.
        if (journal::crc32(QByteArrayView(bytes).sliced(at, 20)) != get<quint32>(bytes, at + 20)) {
            if (in.zerosFrom(at))
                break;   // blocks that never reached the disk
            return corrupt(at);
        }
        const quint32 kind = get<quint32>(bytes, at);
        const quint64 position = get<quint64>(bytes, at + 4);
        const quint64 length = get<quint64>(bytes, at + 12);
        // A matching CRC does not make the values usable. Both numbers must fit a qint64, or the
        // casts below would turn them negative and slip past the range checks in ReplayJournal.
        if (kind < 1 || kind > 3 || position > quint64(std::numeric_limits<qint64>::max())
            || length > quint64(std::numeric_limits<qint64>::max()))
            return corrupt(at);
        const auto recordKind = journal::RecordKind(kind);
        // A Delete's length counts bytes to remove, not bytes that follow: a Delete of 500 takes
        // 24 + 4 = 28 bytes in the journal.
        const quint64 dataLength = recordKind == journal::RecordKind::Delete ? 0 : length;
        // Whatever the head says, a record that does not fit in what is left was cut off.
        const qint64 room = left - journal::RecordHeadSize - journal::RecordTailSize;
        // With 40 bytes left, room is 12, so an Insert of 12 fits exactly and one of 13 was cut
        // off. The test for a negative room comes first, since as a quint64 it would look
        // enormous.
        if (room < 0 || dataLength > quint64(room))
            break;
        // Reached when the file does claim to be long enough, as a sparse one can; refused before
        // have() tries to allocate that much.
        if (qint64(dataLength) > largest)
            return corrupt(at);
        const qint64 dataAt = at + journal::RecordHeadSize;
        const qint64 end = dataAt + qint64(dataLength) + journal::RecordTailSize;
        if (!in.have(end))
            return unreadable();
        // A Delete has this CRC as well, taken over no bytes.
        if (journal::crc32(QByteArrayView(bytes).sliced(dataAt, qsizetype(dataLength))) != get<quint32>(bytes, end - 4)) {
            // The last record of a flush that did not finish.
            if (end == n || in.zerosFrom(end))
                break;
            return corrupt(at);
        }
        // Stores an offset and not a pointer, because the buffer may still be reallocated by later
        // reads and is moved into the result at the end.
        c.records.push_back({recordKind, qint64(position), qint64(length), qsizetype(dataAt)});
        at = end;
    }
    // at is the end of the last whole record, so this is 0 for a journal without a torn tail.
    c.droppedBytes = n - at;
    c.bytes = std::move(in.bytes());
    // Cuts off the torn tail along with anything read ahead, so what remains is the header and
    // whole records.
    c.bytes.truncate(qsizetype(at));
    // A header alone, or one followed by nothing but a torn first record, has no edit to offer.
    if (c.records.empty())
        return refuse(c, JournalCheck::Empty, QString());
    return c;
}

JournalContents parseGuarded(Reader& in, const QString& path)
{
    // The buffer grows with what the journal holds, so running out of memory is an ordinary
    // refusal here and must not end the program. What was parsed up to then is lost; the result
    // has just the path.
    try {
        return parse(in, path);
    } catch (const std::bad_alloc&) {
        JournalContents c;
        c.path = path;
        return refuse(c, JournalCheck::Unreadable,
                      RecoveryText::tr("The recovery file %1 is too large to be read into memory.").arg(path));
    }
}

} // namespace

JournalContents ParseJournal(const QByteArray& bytes, const QString& path)
{
    Reader in(bytes);
    return parseGuarded(in, path);
}

// Opens once, then checks and reads through the same descriptor, so the file whose owner and mode
// were looked at is the one that is parsed, even if the name is given to another in between.
JournalContents ReadJournal(const QString& path)
{
    JournalContents c;
    c.path = path;
    // Not blocking: a FIFO given a journal's name must not hold up the start.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // A symbolic link ends up here too, since O_NOFOLLOW makes open() fail on it.
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // Kept before close(), which may change errno.
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        return refuse(c, JournalCheck::Unreadable, RecoveryText::tr("The recovery file %1 cannot be read: %2").arg(path, journal::errorText(code)));
    }
    // Mode bits 022 are write access for group and others: 0644 passes, 0664 is refused.
    QString problem;
    if (!S_ISREG(st.st_mode))
        problem = RecoveryText::tr("The recovery file %1 is not a file.").arg(path);
    else if (st.st_uid != ::geteuid())
        problem = RecoveryText::tr("The recovery file %1 belongs to another user (user id %2).").arg(path, QString::number(st.st_uid));
    else if (st.st_mode & 022)
        problem = RecoveryText::tr("The recovery file %1 could have been changed by other users.").arg(path);
    if (!problem.isEmpty()) {
        ::close(fd);
        return refuse(c, S_ISREG(st.st_mode) ? JournalCheck::OtherUser : JournalCheck::NotAJournal, problem);
    }
    // Bytes added after the fstat are not looked at.
    Reader in(fd, st.st_size);
    c = parseGuarded(in, path);
    ::close(fd);
    return c;
}

QStringList FindJournals(const QString& folder)
{
    QStringList found;
    const QDir dir(folder);
    // QDir::Time sorts newest first, so Reversed gives oldest first. QDir::System lets FIFOs and
    // broken links through as well, so that ReadJournal can name the problem.
    const QStringList names = dir.entryList({QStringLiteral("*") + QLatin1String(journal::Suffix)},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Time | QDir::Reversed);
    // A compaction cut short: the journal it was to replace is still whole.
    for (const QString& name : dir.entryList({QStringLiteral("*") + QLatin1String(journal::Suffix)
                                              + QLatin1String(journal::CompactingSuffix)},
                                             QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        // The worker holds an exclusive lock on a compaction it is writing, so a shared lock is
        // refused while one is in progress. Getting it means the writer is gone.
        if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0)
            ::unlink(path.constData());
        if (fd >= 0)
            ::close(fd);
    }
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            found << path;   // ReadJournal says why it cannot be opened
            continue;
        }
        // A live writer holds its journal locked; that one is no crash's.
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            found << path;
        ::close(fd);
    }
    return found;
}

Expected<QString> SetJournalAside(const QString& path)
{
    QString target = path + QLatin1String(journal::RefusedSuffix);
    // rename() would replace an existing target, so a free name is looked for: "a.tqj.refused",
    // then "a.tqj-2.refused". exists() follows links and says no for a dangling one, hence the
    // second test. The names end in the refused suffix, so FindJournals does not match them.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QLatin1Char('-') + QString::number(n) + QLatin1String(journal::RefusedSuffix);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return Unexpected(journal::errorText(errno));
    // The base copy follows once the journal itself has moved; if that rename fails, the two stay
    // together under the old name.
    const QByteArray base = QFile::encodeName(path + QLatin1String(journal::BaseSuffix));
    if (::rename(base.constData(), QFile::encodeName(target + QLatin1String(journal::BaseSuffix)).constData()) != 0) {
        // Most journals have no base copy.
    }
    return target;
}

// The base copy goes first. If the program stops in between, the journal is left and is found at
// the next start, whereas a lone base copy would not be listed by FindJournals.
void RemoveJournal(const QString& path)
{
    ::unlink(QFile::encodeName(path + QLatin1String(journal::BaseSuffix)).constData());
    ::unlink(QFile::encodeName(path).constData());
}

// Works on its own copy of the text and hands it out after the last record, so an edit that is
// refused halfway leaves no partly changed text.
Expected<QByteArray> ReplayJournal(const JournalContents& contents, QByteArray base)
{
    if (!contents.ok())
        return Unexpected(contents.reason);
    GapText text(std::move(base));
    for (const JournalRecord& r : contents.records) {
        // Taken anew for each record, as positions refer to the text as the earlier records left
        // it.
        const qint64 size = text.size();
        switch (r.kind) {
        case journal::RecordKind::Text:
            // Drops the base and all edits before it. toByteArray() makes a copy, so later edits
            // do not write into the journal's bytes.
            text = GapText(contents.data(r).toByteArray());
            break;
        case journal::RecordKind::Insert:
            // A position equal to size is allowed: it appends.
            if (r.position > size)
                return Unexpected(outsideTheText());
            text.insert(r.position, contents.data(r));
            break;
        case journal::RecordKind::Delete:
            // Compares with size - position rather than adding, since position + length could
            // overflow. With a size of 10 and position 7, a length of 3 passes and 4 is refused.
            if (r.position > size || r.length > size - r.position)
                return Unexpected(outsideTheText());
            text.erase(r.position, r.length);
            break;
        }
    }
    return text.take();
}
