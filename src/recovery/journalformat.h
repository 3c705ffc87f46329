// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery journal's file format, shared by the writer and the reader.
//
// All numbers little-endian. A journal is a header followed by records:
//
//   header  "TQJRNL\r\n", u32 version, u32 header size (all of it, CRC
//           included), u32 uid, u32 flags, i32 slot, u32 0, i64 created
//           (ms since the epoch), i64 base size, i64 base mtime (ns),
//           u64 base XXH64, u32 name length, name bytes, u32 CRC-32 of all
//           before it. The CRC is the header's last four bytes in every
//           version, so a damaged header never passes for a newer one.
//   record  u32 kind, u64 position, u64 length, u32 CRC-32 of those 20
//           bytes, the data (Insert and Text: length bytes; Delete: none),
//           u32 CRC-32 of the data.
//
// The record head has its own CRC so that a damaged length is told apart
// from a record cut short by a crash.
#include "base/results.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <optional>

struct stat;

// The recovery layer's messages for the user, in the user's language.
struct RecoveryText {
    Q_DECLARE_TR_FUNCTIONS(Recovery)
};

namespace journal {

inline constexpr char Magic[8] = {'T', 'Q', 'J', 'R', 'N', 'L', '\r', '\n'};
// 2: the TrimmedBase flag.
inline constexpr quint32 Version = 2;
inline constexpr qsizetype FixedHeaderSize = 68;   // up to the name
inline constexpr qsizetype MaxNameBytes = 64 * 1024;
inline constexpr qsizetype RecordHeadSize = 24;   // kind, position, length, head CRC
inline constexpr qsizetype RecordTailSize = 4;    // data CRC
inline constexpr char Suffix[] = ".tqj";
inline constexpr char BaseSuffix[] = ".base";       // copy of the text the edits start from
inline constexpr char RefusedSuffix[] = ".refused";
inline constexpr char CompactingSuffix[] = ".new";     // a compaction not yet in place

enum Flags : quint32 {
    Untitled = 1,
    Crlf = 2,
    HasBase = 4,
    TrimmedBase = 8,   // the edits start from the base's bytes as TrimLineEnds reads them
};

enum class RecordKind : quint32 {
    Insert = 1,   // insert the data at position
    Delete = 2,   // remove length bytes at position
    Text = 3,     // the whole text is the data
};

quint32 crc32(QByteArrayView bytes, quint32 crc = 0);

// XXH64 (seed 0), streamed: fast enough to hash a file while it loads, and
// only an identity check, never a defence against someone who can write the
// file anyway.
class Xxh64 {
public:
    void add(QByteArrayView bytes);
    [[nodiscard]] quint64 digest() const;

private:
    quint64 m_v[4] = {0x9E3779B185EBCA87ULL + 0xC2B2AE3D27D4EB4FULL, 0xC2B2AE3D27D4EB4FULL, 0,
                      0 - 0x9E3779B185EBCA87ULL};
    unsigned char m_buffer[32] {};
    int m_buffered = 0;
    quint64 m_total = 0;
};

quint64 xxh64(QByteArrayView bytes);

// What the recovery code shares about files: the system's words for an
// error, a modification time in ns, and a descriptor closed on leaving.
QString errorText(int code);
qint64 mtimeNs(const struct stat& st);
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

} // namespace journal

// Which text on disk a journal's edits were made to.
struct BaseIdentity {
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 hash = 0;
    friend bool operator==(const BaseIdentity&, const BaseIdentity&) = default;
};

struct IdentifiedFile {
    BaseIdentity identity;
    QByteArray bytes;   // the bytes hashed, when asked for
};

// Identity of bytes just loaded from (or saved to) fileName: size and time
// from the file, hash from the bytes. No value when the file's size is not
// bytes.size() (it changed in between).
std::optional<BaseIdentity> IdentifyLoadedBytes(const QString& fileName, QByteArrayView bytes);
// Reads the file once; keepBytes returns what was hashed, so a caller checks
// and uses the same bytes.
// The reason when the file cannot be read.
Expected<IdentifiedFile> IdentifyFile(const QString& fileName, bool keepBytes = false);

// $XDG_STATE_HOME/tabquill (default ~/.local/state/tabquill), created 0700
// and checked: a real folder of this user, closed to others. The reason when
// there is no safe folder.
Expected<QString> RecoveryFolder();
// The same checks on a given folder (created when missing).
Expected<QString> PrivateFolder(const QString& path);
