// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/saveinplace.h"

#include "fileio/savefiles.h"
#include "fileio/savemetadata.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace safesave {

namespace {

std::function<void()> beforeRewrite;

constexpr char recordMagic[] = "TABQUILL REWRITE 1\n";
constexpr char recordSuffix[] = ".tqsave";

// Says, for as long as an in-place rewrite runs, which file it rewrites and
// where the old text is, so that the next start can tell the user when a
// kill or a power cut stopped it halfway. In the spare folder, complete
// before it has its name, held under flock while its save runs.
class RewriteRecord {
public:
    RewriteRecord() = default;
    RewriteRecord(const RewriteRecord&) = delete;
    RewriteRecord& operator=(const RewriteRecord&) = delete;
    ~RewriteRecord()
    {
        if (!path_.isEmpty())
            ::unlink(path_.constData());
    }
    // Best effort: a save is not refused for want of its record.
    void write(const QByteArray& target, const QByteArray& copy)
    {
        const QByteArray folder = spareFolder();
        Fd dir(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (dir.fd < 0 || createTemp(dir.fd, folder, "rewrite", 0600, false, true, temp_) != 0)
            return;
        const QByteArray bytes = recordMagic + target + '\0' + copy + '\0';
        if (::flock(temp_.file.fd, LOCK_EX) != 0 || !writeAll(temp_.file.fd, bytes.constData(), bytes.size(), 0)
            || ::fdatasync(temp_.file.fd) != 0)
            return;
        char name[64];
        std::snprintf(name, sizeof name, "rewrite%ld-%08x%s", static_cast<long>(::getpid()),
                      QRandomGenerator::global()->generate(), recordSuffix);
        const int named = temp_.path.isEmpty() ? linkUnnamed(temp_.file.fd, dir.fd, name)
                                               : (::renameat(AT_FDCWD, temp_.path.constData(), dir.fd, name) == 0 ? 0 : errno);
        if (named != 0)
            return;
        temp_.path.clear();   // the open descriptor keeps the lock
        path_ = folder + '/' + name;
        syncDirectory(folder);
    }

private:
    Temp temp_;
    QByteArray path_;
};

// Whether two files hold the same bytes; false when either cannot be read.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    Fd first(::open(a.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    Fd second(::open(b.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat one {}, two {};
    if (first.fd < 0 || second.fd < 0 || ::fstat(first.fd, &one) != 0 || ::fstat(second.fd, &two) != 0
        || !S_ISREG(one.st_mode) || !S_ISREG(two.st_mode) || one.st_size != two.st_size)
        return false;
    static constexpr qint64 chunk = 1 << 20;
    QByteArray left(chunk, Qt::Uninitialized), right(chunk, Qt::Uninitialized);
    for (qint64 offset = 0; offset < one.st_size;) {
        const ssize_t n = ::pread(first.fd, left.data(), chunk, offset);
        if (n <= 0 || ::pread(second.fd, right.data(), size_t(n), offset) != n
            || std::memcmp(left.constData(), right.constData(), size_t(n)) != 0)
            return false;
        offset += n;
    }
    return true;
}

}  // namespace

SaveResult rewriteInPlace(const QString& target, int newText, const struct stat& old, bool backup)
{
    const QByteArray targetPath = encoded(target);
    Fd original(::open(targetPath.constData(), O_RDWR | O_CLOEXEC));
    if (original.fd < 0)
        return failedWith(errno);

    // A copy of the old text on disk, beside the file where possible, before
    // a byte of it is touched; in the spare folder when the file's folder
    // takes no new files or has no room for it (the backup must be beside).
    const QByteArray dirPath = parentOf(targetPath);
    const QByteArray name = encoded(QFileInfo(target).fileName());
    RewriteRecord record;   // goes after the copy
    Temp copy;
    int code = 0;
    {
        Fd dir(::open(dirPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        code = dir.fd < 0 ? errno : createTemp(dir.fd, dirPath, name, 0600, true, true, copy);
    }
    if (code == EACCES || code == EPERM)
        code = createSpareTemp(name, true, copy);
    if (code != 0)
        return failedWith(code);
    const bool twin = backup && copyMetadata(targetPath.constData(), copy.file.fd, old);
    if (!copyInto(original.fd, copy.file.fd)) {
        code = errno;
        if (backup || !isNoSpace(code))
            return failedWith(code);
        copy.discard();
        if (const int spare = createSpareTemp(name, true, copy); spare != 0)
            return failedWith(code);
        if (!copyInto(original.fd, copy.file.fd))
            return failedWith(errno);
    }
    if (twin && !copyMode(copy.file.fd, old)) {
        // The backup cannot have the file's rights; it stays the saver's private copy.
    }
    syncDirectory(parentOf(copy.path));
    // From here on the file may be torn by a crash: the next start is told where its old text is.
    record.write(targetPath, copy.path);
    if (beforeRewrite)
        beforeRewrite();

    struct stat fresh {};
    if (::fstat(newText, &fresh) != 0)
        return failedWith(errno);
    if (fresh.st_size > old.st_size) {
        code = ::posix_fallocate(original.fd, 0, fresh.st_size);
        if (code != 0 && code != EOPNOTSUPP && code != EINVAL) {
            if (::ftruncate(original.fd, old.st_size) != 0) {
                // The old text is untouched either way; only its length may have grown.
            }
            return failedWith(code);
        }
    }
    if (!copyInto(newText, original.fd)) {
        code = errno;
        if (copyInto(copy.file.fd, original.fd)) {
            restoreSetIdBits(original.fd, old);
            return failedWith(code);
        }
        const QString kept = QFile::decodeName(copy.path);
        copy.keep();
        return failed(SafeSaveText::tr("%1; the old text is kept in %2").arg(reason(code), kept));
    }
    restoreSetIdBits(original.fd, old);
    if (backup) {
        // The backup is checked to be possible before anything is written, so the copy is beside the file.
        if (::rename(copy.path.constData(), encoded(BackupName(target)).constData()) == 0)
            copy.keep();
    }
    return {};
}

}  // namespace safesave

using namespace safesave;

std::vector<InterruptedRewrite> FindInterruptedRewrites()
{
    std::vector<InterruptedRewrite> found;
    const QByteArray folder = spareFolder();
    const QStringList names = QDir(QFile::decodeName(folder))
                                  .entryList({QStringLiteral("rewrite*") + QLatin1String(recordSuffix)}, QDir::Files);
    for (const QString& entry : names) {
        const QByteArray path = folder + '/' + encoded(entry);
        Fd record(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (record.fd < 0 || ::fstat(record.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
            || st.st_size > 65536)
            continue;
        // Held: that save is still running.
        if (::flock(record.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        QByteArray bytes(st.st_size, Qt::Uninitialized);
        const bool read = ::pread(record.fd, bytes.data(), size_t(bytes.size()), 0) == bytes.size();
        const QList<QByteArray> fields = bytes.mid(qsizetype(sizeof recordMagic) - 1).split('\0');
        struct stat copy {};
        if (!read || !bytes.startsWith(recordMagic) || fields.size() != 3 || fields[0].isEmpty()
            || fields[1].isEmpty() || ::lstat(fields[1].constData(), &copy) != 0) {
            // Unreadable, or its copy went with the end of its save: nothing to offer.
            ::unlink(path.constData());
            continue;
        }
        if (sameBytes(fields[0], fields[1])) {
            // Stopped before a byte of the file was touched, or after the old text was put back.
            ::unlink(fields[1].constData());
            ::unlink(path.constData());
            continue;
        }
        found.push_back({QFile::decodeName(fields[0]), QFile::decodeName(fields[1]), QFile::decodeName(path)});
    }
    return found;
}

void ForgetInterruptedRewrite(const InterruptedRewrite& rewrite)
{
    ::unlink(encoded(rewrite.record).constData());
}

namespace SafeSaveTesting {
void whenRewritingInPlace(std::function<void()> hook) { beforeRewrite = std::move(hook); }
}
