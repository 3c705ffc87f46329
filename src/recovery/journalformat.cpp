// SPDX-License-Identifier: GPL-3.0-or-later
#include "journalformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal {

namespace {

// Slice-by-8 tables for the reflected IEEE polynomial (zlib's CRC-32).
struct CrcTables {
    std::array<std::array<quint32, 256>, 8> t {};
    // t[0] holds the CRC step for one byte; t[s] holds the same step followed by s zero bytes,
    // each row derived from the one before. As Tables is constexpr, all of it is computed at
    // compile time.
    constexpr CrcTables()
    {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            // In the reflected form the lowest bit comes first, so the value shifts right and the
            // polynomial is applied when a 1 drops out.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (quint32 i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};
constexpr CrcTables Tables;

// The multipliers of the XXH64 definition. Changing one changes the digests, which then no longer
// match any computed before.
constexpr quint64 P1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 P3 = 0x165667B19E3779F9ULL;
constexpr quint64 P4 = 0x85EBCA77C2B2AE63ULL;
constexpr quint64 P5 = 0x27D4EB2F165667C5ULL;

// r must be 1 to 63: with 0 the right shift would be by 64, which is undefined.
inline quint64 rotl(quint64 x, int r) { return (x << r) | (x >> (64 - r)); }
// Fixed to little-endian, so a digest is the same on every machine; p need not be aligned.
inline quint64 read64(const unsigned char* p) { return qFromLittleEndian<quint64>(p); }
inline quint32 read32(const unsigned char* p) { return qFromLittleEndian<quint32>(p); }
inline quint64 round(quint64 acc, quint64 input) { return rotl(acc + input * P2, 31) * P1; }
inline quint64 merge(quint64 acc, quint64 v) { return (acc ^ round(0, v)) * P1 + P4; }

} // namespace

// The inversions on entry and exit cancel out between calls, so a text can go in pieces: crc32(b,
// crc32(a)) is the CRC of a followed by b.
quint32 crc32(QByteArrayView bytes, quint32 crc)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype n = bytes.size();
    crc = ~crc;
    while (n >= 8) {
        // The running CRC only touches the first four bytes. The first byte has seven more after
        // it in the group and so uses t[7], the last one t[0].
        const quint32 lo = read32(p) ^ crc;
        const quint32 hi = read32(p + 4);
        crc = Tables.t[7][lo & 0xFF] ^ Tables.t[6][(lo >> 8) & 0xFF] ^ Tables.t[5][(lo >> 16) & 0xFF]
              ^ Tables.t[4][lo >> 24] ^ Tables.t[3][hi & 0xFF] ^ Tables.t[2][(hi >> 8) & 0xFF]
              ^ Tables.t[1][(hi >> 16) & 0xFF] ^ Tables.t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = Tables.t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Consumes 32-byte stripes and keeps the rest for the next call. After 20 bytes, adding 50 tops
// the buffer up with 12, hashes it, hashes one stripe directly and keeps 6.
void Xxh64::add(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype n = bytes.size();
    m_total += quint64(n);
    if (m_buffered > 0) {
        const int take = int(qMin<qsizetype>(n, 32 - m_buffered));
        std::memcpy(m_buffer + m_buffered, p, size_t(take));
        m_buffered += take;
        p += take;
        n -= take;
        // Must leave here: the copy at the end would overwrite the start of the unfinished stripe.
        if (m_buffered < 32)
            return;
        for (int i = 0; i < 4; ++i)
            m_v[i] = round(m_v[i], read64(m_buffer + 8 * i));
        m_buffered = 0;
    }
    while (n >= 32) {
        for (int i = 0; i < 4; ++i)
            m_v[i] = round(m_v[i], read64(p + 8 * i));
        p += 32;
        n -= 32;
    }
    // The buffer is empty at this point and n is below 32, so the rest fits.
    std::memcpy(m_buffer, p, size_t(n));
    m_buffered = int(n);
}

// Works on copies and leaves the state alone, so more bytes may be added afterwards.
quint64 Xxh64::digest() const
{
    quint64 h;
    // Below 32 bytes no stripe has been mixed into m_v, so the hash starts from P5 instead.
    if (m_total >= 32) {
        h = rotl(m_v[0], 1) + rotl(m_v[1], 7) + rotl(m_v[2], 12) + rotl(m_v[3], 18);
        for (quint64 v : m_v)
            h = merge(h, v);
    } else {
        h = P5;
    }
    h += m_total;
    const unsigned char* p = m_buffer;
    int n = m_buffered;
    // The rest goes in by eights, then at most one four, then single bytes: 15 is 8, 4 and three
    // singles.
    for (; n >= 8; n -= 8, p += 8)
        h = rotl(h ^ round(0, read64(p)), 27) * P1 + P4;
    if (n >= 4) {
        h = rotl(h ^ (quint64(read32(p)) * P1), 23) * P2 + P3;
        p += 4;
        n -= 4;
    }
    for (; n > 0; --n, ++p)
        h = rotl(h ^ (*p * P5), 11) * P1;
    // Final mixing, so that every input bit can affect the whole result.
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

quint64 xxh64(QByteArrayView bytes)
{
    Xxh64 hash;
    hash.add(bytes);
    return hash.digest();
}

} // namespace journal

namespace journal {

QString errorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

qint64 mtimeNs(const struct stat& st) { return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

Fd::~Fd()
{
    // A failed open leaves a negative number, which there is nothing to close for.
    if (fd >= 0)
        ::close(fd);
}

} // namespace journal

using journal::errorText;
using journal::mtimeNs;

std::optional<BaseIdentity> IdentifyLoadedBytes(const QString& fileName, QByteArrayView bytes)
{
    struct stat st {};
    // A size other than that of the loaded bytes means the file is no longer what was loaded, so
    // it gets no identity.
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 || st.st_size != bytes.size())
        return std::nullopt;
    return BaseIdentity {st.st_size, mtimeNs(st), journal::xxh64(bytes)};
}

Expected<IdentifiedFile> IdentifyFile(const QString& fileName, bool keepBytes)
{
    // Not blocking: a FIFO in the file's place must not hold up the window.
    journal::Fd file(::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0)
        return Unexpected(errorText(errno));
    // Asked of the open descriptor, so the answer holds for the very file that is read below.
    if (!S_ISREG(st.st_mode))
        return Unexpected(RecoveryText::tr("not a file"));
    journal::Xxh64 hash;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    QByteArray bytes;
    if (keepBytes)
        bytes.reserve(st.st_size);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk.data(), size_t(chunk.size()));
        if (n < 0) {
            // A signal broke off the read before any data came; it is simply tried again.
            if (errno == EINTR)
                continue;
            return Unexpected(errorText(errno));
        }
        if (n == 0)
            break;
        const QByteArrayView piece(chunk.constData(), n);
        hash.add(piece);
        if (keepBytes)
            bytes.append(piece);
        total += n;
    }
    struct stat after {};
    // A file written while it was read has no single identity.
    if (::fstat(file.fd, &after) != 0 || after.st_size != total || mtimeNs(after) != mtimeNs(st))
        return Unexpected(RecoveryText::tr("the file changed while it was read"));
    return IdentifiedFile {BaseIdentity {total, mtimeNs(st), hash.digest()}, std::move(bytes)};
}

Expected<QString> PrivateFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // A folder already there is no error yet; the checks below decide whether it will do.
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return Unexpected(RecoveryText::tr("the folder %1 cannot be made (%2)").arg(path, errorText(errno)));
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link in the folder's place is refused as not a
    // folder.
    if (::lstat(encoded.constData(), &st) != 0)
        return Unexpected(RecoveryText::tr("the folder %1 cannot be used (%2)").arg(path, errorText(errno)));
    if (!S_ISDIR(st.st_mode))
        return Unexpected(RecoveryText::tr("%1 is not a folder").arg(path));
    if (st.st_uid != ::geteuid())
        return Unexpected(RecoveryText::tr("the folder %1 belongs to another user").arg(path));
    // Ours but open to others (made by hand, or under a loose umask): close it.
    if ((st.st_mode & 077) != 0 && ::chmod(encoded.constData(), 0700) != 0)
        return Unexpected(RecoveryText::tr("the folder %1 is open to other users and cannot be closed (%2)")
                              .arg(path, errorText(errno)));
    return path;
}

Expected<QString> RecoveryFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path counts as unset, as it would depend on the current folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || !QDir::isAbsolutePath(home))
            return Unexpected(RecoveryText::tr("there is no home folder for recovery files"));
        base = home + QStringLiteral("/.local/state");
    }
    // Also drops a trailing slash, with which absolutePath() below would name the folder itself
    // instead of its parent.
    base = QDir::cleanPath(base);
    // The state home itself is made private, as the base directory rules ask.
    if (!QFileInfo::exists(base)) {
        // Makes only the parents, with the usual rights, so that mkdir can give the last folder
        // 0700. If either step fails, PrivateFolder() reports it when it cannot make its folder
        // inside.
        QDir().mkpath(QFileInfo(base).absolutePath());
        ::mkdir(QFile::encodeName(base).constData(), 0700);
    }
    return PrivateFolder(base + QStringLiteral("/tabquill"));
}
