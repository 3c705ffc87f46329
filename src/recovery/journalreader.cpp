#include "journalreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

template <typename T>
T get(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

JournalContents refuse(JournalContents contents, JournalProblem problem, const QString& message)
{
    contents.problem = problem;
    contents.message = message;
    contents.records.clear();
    return contents;
}

bool zerosFrom(const QByteArray& bytes, qsizetype from)
{
    for (qsizetype i = from; i < bytes.size(); ++i)
        if (bytes.at(i) != 0)
            return false;
    return true;
}

// A gap buffer: a run of typing at one place costs the size of the typing,
// not of the text, however many edits the journal holds.
class GapText {
public:
    explicit GapText(QByteArray text)
        : m_buf(std::move(text)), m_gapStart(m_buf.size()), m_gapEnd(m_buf.size())
    {
    }
    [[nodiscard]] qint64 size() const { return m_buf.size() - (m_gapEnd - m_gapStart); }
    void insert(qint64 at, QByteArrayView data)
    {
        moveGap(at);
        if (m_gapEnd - m_gapStart < data.size())
            grow(data.size());
        std::memcpy(m_buf.data() + m_gapStart, data.data(), size_t(data.size()));
        m_gapStart += data.size();
    }
    void erase(qint64 at, qint64 length)
    {
        moveGap(at);
        m_gapEnd += length;
    }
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
        const qint64 gap = need + size() / 8 + 4096;
        QByteArray bigger(size() + gap, Qt::Uninitialized);
        std::memcpy(bigger.data(), m_buf.constData(), size_t(m_gapStart));
        const qint64 tail = m_buf.size() - m_gapEnd;
        std::memcpy(bigger.data() + bigger.size() - tail, m_buf.constData() + m_gapEnd, size_t(tail));
        m_gapEnd = bigger.size() - tail;
        m_buf = std::move(bigger);
    }

    QByteArray m_buf;
    qint64 m_gapStart;
    qint64 m_gapEnd;
};

} // namespace

JournalContents ParseJournal(const QByteArray& bytes, const QString& path)
{
    JournalContents c;
    c.path = path;
    c.bytes = bytes;
    const qsizetype n = bytes.size();
    const QString shown = path.isEmpty() ? QStringLiteral("The recovery file") : QStringLiteral("The recovery file %1").arg(path);
    if (zerosFrom(bytes, 0))   // made, never flushed (or its blocks never reached the disk)
        return refuse(c, JournalProblem::Empty, QString());
    if (std::memcmp(bytes.constData(), journal::Magic, size_t(qMin<qsizetype>(n, sizeof journal::Magic))) != 0)
        return refuse(c, JournalProblem::NotAJournal, QStringLiteral("%1 is not one of Tabquill's.").arg(shown));
    if (n < 16)
        return refuse(c, JournalProblem::Empty, QString());
    const quint32 version = get<quint32>(bytes, 8);
    const quint32 headerSize = get<quint32>(bytes, 12);
    if (headerSize < journal::FixedHeaderSize + 4 || headerSize > (1u << 20))
        return refuse(c, JournalProblem::DamagedHeader, QStringLiteral("%1 is damaged: its header does not check.").arg(shown));
    if (n < qsizetype(headerSize))   // cut off in its first flush: no edit ever reached it
        return refuse(c, JournalProblem::Empty, QString());
    const qsizetype crcAt = qsizetype(headerSize) - 4;
    if (journal::crc32(QByteArrayView(bytes).first(crcAt)) != get<quint32>(bytes, crcAt))
        return refuse(c, JournalProblem::DamagedHeader, QStringLiteral("%1 is damaged: its header does not check.").arg(shown));
    if (version > journal::Version)
        return refuse(c, JournalProblem::NewerVersion,
                      QStringLiteral("%1 was written by a newer Tabquill (format %2); this one reads format %3.")
                          .arg(shown)
                          .arg(version)
                          .arg(journal::Version));
    const quint32 nameLength = get<quint32>(bytes, 64);
    if (version == 0 || nameLength != headerSize - journal::FixedHeaderSize - 4)
        return refuse(c, JournalProblem::DamagedHeader, QStringLiteral("%1 is damaged: its header does not check.").arg(shown));

    JournalHeader& h = c.header;
    h.version = version;
    h.uid = get<quint32>(bytes, 16);
    const quint32 flags = get<quint32>(bytes, 20);
    h.slot = get<qint32>(bytes, 24);
    h.created = QDateTime::fromMSecsSinceEpoch(get<qint64>(bytes, 32));
    if (flags & journal::HasBase)
        h.base = BaseIdentity {get<qint64>(bytes, 40), get<qint64>(bytes, 48), get<quint64>(bytes, 56)};
    h.crlf = flags & journal::Crlf;
    if (!(flags & journal::Untitled))
        h.fileName = QFile::decodeName(bytes.mid(journal::FixedHeaderSize, nameLength));
    if (h.uid != ::geteuid())
        return refuse(c, JournalProblem::OtherUser,
                      QStringLiteral("%1 belongs to another user (user id %2).").arg(shown).arg(h.uid));

    const auto corrupt = [&](qsizetype at) {
        return refuse(c, JournalProblem::Corrupt,
                      QStringLiteral("%1 is damaged at byte %2; none of its changes are used.").arg(shown).arg(at));
    };
    qsizetype at = headerSize;
    while (at < n) {
        const qsizetype left = n - at;
        if (left < journal::RecordHeadSize)
            break;   // cut off
        if (journal::crc32(QByteArrayView(bytes).sliced(at, 20)) != get<quint32>(bytes, at + 20)) {
            if (zerosFrom(bytes, at))
                break;   // blocks that never reached the disk
            return corrupt(at);
        }
        const quint32 kind = get<quint32>(bytes, at);
        const quint64 position = get<quint64>(bytes, at + 4);
        const quint64 length = get<quint64>(bytes, at + 12);
        if (kind < 1 || kind > 3 || position > quint64(std::numeric_limits<qint64>::max())
            || length > quint64(std::numeric_limits<qint64>::max()))
            return corrupt(at);
        const auto recordKind = journal::RecordKind(kind);
        const quint64 dataLength = recordKind == journal::RecordKind::Delete ? 0 : length;
        if (dataLength > quint64(left - journal::RecordHeadSize - journal::RecordTailSize))
            break;   // cut off
        const qsizetype dataAt = at + journal::RecordHeadSize;
        const qsizetype end = dataAt + qsizetype(dataLength) + journal::RecordTailSize;
        if (journal::crc32(QByteArrayView(bytes).sliced(dataAt, qsizetype(dataLength))) != get<quint32>(bytes, end - 4)) {
            // The last record of a flush that did not finish.
            if (end == n || zerosFrom(bytes, end))
                break;
            return corrupt(at);
        }
        c.records.push_back({recordKind, qint64(position), qint64(length), dataAt});
        at = end;
    }
    c.droppedBytes = n - at;
    if (c.records.empty())
        return refuse(c, JournalProblem::Empty, QString());
    return c;
}

JournalContents ReadJournal(const QString& path)
{
    JournalContents c;
    c.path = path;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        return refuse(c, JournalProblem::Unreadable, QStringLiteral("The recovery file %1 cannot be read: %2").arg(path, reason(code)));
    }
    QString problem;
    if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("The recovery file %1 is not a file.").arg(path);
    else if (st.st_uid != ::geteuid())
        problem = QStringLiteral("The recovery file %1 belongs to another user (user id %2).").arg(path).arg(st.st_uid);
    else if (st.st_mode & 022)
        problem = QStringLiteral("The recovery file %1 could have been changed by other users.").arg(path);
    if (!problem.isEmpty()) {
        ::close(fd);
        return refuse(c, S_ISREG(st.st_mode) ? JournalProblem::OtherUser : JournalProblem::NotAJournal, problem);
    }
    QFile file;
    QByteArray bytes;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(c, JournalProblem::Unreadable, QStringLiteral("The recovery file %1 cannot be read.").arg(path));
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refuse(c, JournalProblem::Unreadable,
                      QStringLiteral("The recovery file %1 cannot be read: %2").arg(path, file.errorString()));
    return ParseJournal(bytes, path);
}

QStringList FindJournals(const QString& folder)
{
    QStringList found;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*") + QLatin1String(journal::Suffix)},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Time | QDir::Reversed);
    // A compaction cut short: the journal it was to replace is still whole.
    for (const QString& name : dir.entryList({QStringLiteral("*") + QLatin1String(journal::Suffix)
                                              + QLatin1String(journal::CompactingSuffix)},
                                             QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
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

SetAsideResult SetJournalAside(const QString& path)
{
    QString target = path + QLatin1String(journal::RefusedSuffix);
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QLatin1Char('-') + QString::number(n) + QLatin1String(journal::RefusedSuffix);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return {false, QString(), reason(errno)};
    const QByteArray base = QFile::encodeName(path + QLatin1String(journal::BaseSuffix));
    if (::rename(base.constData(), QFile::encodeName(target + QLatin1String(journal::BaseSuffix)).constData()) != 0) {
        // Most journals have no base copy.
    }
    return {true, target, QString()};
}

void RemoveJournal(const QString& path)
{
    ::unlink(QFile::encodeName(path + QLatin1String(journal::BaseSuffix)).constData());
    ::unlink(QFile::encodeName(path).constData());
}

ReplayResult ReplayJournal(const JournalContents& contents, QByteArray base)
{
    if (!contents.ok())
        return {false, QByteArray(), contents.message};
    GapText text(std::move(base));
    for (const JournalRecord& r : contents.records) {
        const qint64 size = text.size();
        switch (r.kind) {
        case journal::RecordKind::Text:
            text = GapText(contents.data(r).toByteArray());
            break;
        case journal::RecordKind::Insert:
            if (r.position > size)
                return {false, QByteArray(), QStringLiteral("An edit of the recovery file lies outside the text; none of its changes are used.")};
            text.insert(r.position, contents.data(r));
            break;
        case journal::RecordKind::Delete:
            if (r.position > size || r.length > size - r.position)
                return {false, QByteArray(), QStringLiteral("An edit of the recovery file lies outside the text; none of its changes are used.")};
            text.erase(r.position, r.length);
            break;
        }
    }
    return {true, text.take(), QString()};
}
