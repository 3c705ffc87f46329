#include "fileio/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts what passes through, for the progress display.
class CountingDevice : public QIODevice {
public:
    CountingDevice(QIODevice& inner, const SafeSaveOptions& options) : inner_(inner), options_(options)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 written = inner_.write(data, length);
        if (written > 0) {
            done_ += written;
            if (options_.progress)
                options_.progress(done_, options_.expectedSize);
        }
        return written;
    }

private:
    QIODevice& inner_;
    const SafeSaveOptions& options_;
    qint64 done_ = 0;
};

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

struct Fd {
    int fd = -1;
    ~Fd() { closeNow(); }
    int closeNow()
    {
        if (fd < 0)
            return 0;
        const int result = ::close(fd);
        fd = -1;
        return result;
    }
};

// A fresh file beside target; mode applies as open(2) applies it.
int createTemp(const QString& target, mode_t mode, QString& tempName)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tq")
                   + QString::number(QRandomGenerator::global()->generate() % 1000000);
        const int fd = ::open(encoded(tempName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const char* data, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(length), offset);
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

// Copies the whole of file from into file to, from offset 0, and cuts it there.
bool copyInto(int from, int to)
{
    static constexpr qint64 chunk = 1 << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    qint64 offset = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer.data(), chunk, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        if (!writeAll(to, buffer.constData(), n, offset))
            return false;
        offset += n;
    }
    return ::ftruncate(to, offset) == 0 && ::fdatasync(to) == 0;
}

bool renamePath(const QString& from, const QString& to)
{
    return ::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

void removePath(const QString& path) { ::unlink(encoded(path).constData()); }

void syncDirectory(const QString& file)
{
    const int fd = ::open(encoded(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Small texts are forced to the disk before they replace the old file. For
// big ones that would cost several times the writing itself, so they rely on
// the file systems' own rule for a file that replaces another by rename
// (ext4, btrfs, f2fs flush it first); the in-place rewrite always syncs.
constexpr qint64 syncLimit = 8LL * 1024 * 1024;

bool syncWanted(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) != 0 || st.st_size <= syncLimit;
}

bool isOwnBackup(const QString& target)
{
    return QFileInfo(target).fileName().endsWith(QStringLiteral(".bak"), Qt::CaseInsensitive);
}

// Writes the new text into a fresh file beside target; returns its name or empty.
QString writeNewText(const QString& target, const struct stat* old, const TextWriter& write,
                     const SafeSaveOptions& options, QString* error)
{
    QString tempName;
    Fd temp;
    temp.fd = createTemp(target, old ? (old->st_mode & 07777) : 0666, tempName);
    if (temp.fd < 0) {
        fail(error, reason(errno));
        return {};
    }
    const auto abandon = [&](const QString& why) {
        temp.closeNow();
        removePath(tempName);
        fail(error, why);
        return QString();
    };
    if (old) {
        // Owner first: changing it may drop set-id bits, which the mode puts back.
        if (::fchown(temp.fd, old->st_uid, old->st_gid) != 0) {
            // Only the owner or root may give a file away; the mode still follows.
        }
        if (::fchmod(temp.fd, old->st_mode & 07777) != 0)
            return abandon(reason(errno));
    }
    {
        QFile file;
        if (!file.open(temp.fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return abandon(file.errorString());
        CountingDevice counting(file, options);
        const bool written = write(counting);
        if (!written || file.error() != QFileDevice::NoError)
            return abandon(file.error() != QFileDevice::NoError ? file.errorString()
                                                                 : QStringLiteral("The text could not be written"));
    }
    if (syncWanted(temp.fd) && ::fdatasync(temp.fd) != 0)
        return abandon(reason(errno));
    if (temp.closeNow() != 0) {
        const int code = errno;
        removePath(tempName);
        fail(error, reason(code));
        return {};
    }
    return tempName;
}

// More than one hard link: the inode itself takes the new text.
bool rewriteInPlace(const QString& target, const QString& newText, const struct stat& old,
                    const SafeSaveOptions& options, QString* error)
{
    const auto cleanup = [&](const QString& keepOld, const QString& why) {
        removePath(newText);
        if (!keepOld.isEmpty())
            removePath(keepOld);
        return fail(error, why);
    };
    Fd source;
    source.fd = ::open(encoded(newText).constData(), O_RDONLY | O_CLOEXEC);
    Fd original;
    original.fd = ::open(encoded(target).constData(), O_RDWR | O_CLOEXEC);
    if (source.fd < 0 || original.fd < 0)
        return cleanup({}, reason(errno));

    // A copy of the old text on disk before a byte of it is touched.
    QString oldCopy;
    {
        Fd copy;
        copy.fd = createTemp(target, old.st_mode & 07777, oldCopy);
        if (copy.fd < 0)
            return cleanup({}, reason(errno));
        if (!copyInto(original.fd, copy.fd)) {
            const int code = errno;
            return cleanup(oldCopy, reason(code));
        }
    }
    struct stat fresh {};
    if (::fstat(source.fd, &fresh) != 0)
        return cleanup(oldCopy, reason(errno));
    if (fresh.st_size > old.st_size) {
        const int code = ::posix_fallocate(original.fd, 0, fresh.st_size);
        if (code != 0 && code != EOPNOTSUPP && code != EINVAL) {
            if (::ftruncate(original.fd, old.st_size) != 0) {
                // The size is put back below by the restore at worst.
            }
            return cleanup(oldCopy, reason(code));
        }
    }
    if (!copyInto(source.fd, original.fd)) {
        const int code = errno;
        Fd back;
        back.fd = ::open(encoded(oldCopy).constData(), O_RDONLY | O_CLOEXEC);
        if (back.fd >= 0 && copyInto(back.fd, original.fd))
            return cleanup(oldCopy, reason(code));
        removePath(newText);
        return fail(error, reason(code) + QStringLiteral("; the old text is kept in ") + oldCopy);
    }
    removePath(newText);
    if (options.backup && !isOwnBackup(target)) {
        if (!renamePath(oldCopy, BackupName(target)))
            removePath(oldCopy);
    } else {
        removePath(oldCopy);
    }
    return true;
}

}

QString BackupName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden name, not an extension.
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString backup = base + QStringLiteral(".BAK");
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    if (isOwnBackup(fileName))
        return fileName;
    return fileName.left(slash + 1) + backup;
}

QString ResolveLinks(const QString& fileName)
{
    QString path = QFileInfo(fileName).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return path;
        path = info.symLinkTarget();
    }
    return path;
}

bool SafeSave(const QString& fileName, const TextWriter& write, const SafeSaveOptions& options,
              QString* error)
{
    const QString target = ResolveLinks(fileName);
    struct stat old {};
    const bool exists = ::stat(encoded(target).constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(error, reason(errno));
    if (exists && !S_ISREG(old.st_mode))
        return fail(error, QStringLiteral("Not a regular file"));
    // A read-only file stays as it is, although its directory would allow a rename.
    if (exists && ::access(encoded(target).constData(), W_OK) != 0)
        return fail(error, reason(errno));

    const QString newText = writeNewText(target, exists ? &old : nullptr, write, options, error);
    if (newText.isEmpty())
        return false;

    if (exists && old.st_nlink > 1)
        return rewriteInPlace(target, newText, old, options, error);

    // Nothing is renamed until the new text is on disk.
    const bool backup = options.backup && exists && !isOwnBackup(target);
    const QString backupName = BackupName(target);
    if (backup && !renamePath(target, backupName)) {
        const int code = errno;
        removePath(newText);
        return fail(error, reason(code));
    }
    if (!renamePath(newText, target)) {
        const int code = errno;
        if (backup)
            renamePath(backupName, target);
        removePath(newText);
        return fail(error, reason(code));
    }
    if (QFileInfo(target).size() <= syncLimit)
        syncDirectory(target);
    return true;
}
