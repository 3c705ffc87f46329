// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/safesave.h"

#include "fileio/savefiles.h"
#include "fileio/saveinplace.h"
#include "fileio/savemetadata.h"

#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>

using namespace safesave;

namespace {

std::function<void()> beforeReplace;

// Writes straight to the file, checking every write and keeping the first error.
class FileWriter : public QIODevice {
public:
    FileWriter(int fd, const SafeSaveOptions& options) : fd_(fd), options_(options)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 written() const { return done_; }
    int errorCode() const { return error_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (error_ != 0)
            return -1;
        if (!writeAll(fd_, data, length, done_)) {
            error_ = errno != 0 ? errno : EIO;
            setErrorString(reason(error_));
            return -1;
        }
        done_ += length;
        if (options_.progress && length > 0)
            options_.progress(done_, options_.expectedSize);
        return length;
    }

private:
    int fd_;
    const SafeSaveOptions& options_;
    qint64 done_ = 0;
    int error_ = 0;
};


// Small texts are forced to the disk before they replace the old file. For
// big ones that would cost several times the writing itself, so on ext4,
// btrfs and f2fs, which flush a file that replaces another by rename before
// the rename, they rely on that rule; elsewhere they are synced as well.
// The in-place rewrite always syncs.
constexpr qint64 syncLimit = 8LL * 1024 * 1024;

bool syncWanted(int fd, qint64 size)
{
    if (size <= syncLimit)
        return true;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return false;
    default:
        return true;
    }
}

// From this size on, the steps of a save that wait on the disk run on a
// thread of their own while its progress goes on being called.
constexpr qint64 waitedBytes = 1 << 20;

// Runs a step that may keep the disk busy a while (syncing a big file; its
// rename over the old one, for which ext4 allocates its blocks then, some
// 15 ms for 64 MB; unlinking a big backup) on a thread of its own, and calls
// the save's progress meanwhile, so that the window keeps answering. The
// save goes on only once the step has returned: their order stays as it was.
// The step returns 0 or an errno.
int waitForDisk(const SafeSaveOptions& options, qint64 size, const std::function<int()>& step)
{
    if (!options.progress || size < waitedBytes)
        return step();
    std::future<int> done;
    try {
        done = std::async(std::launch::async, step);
    } catch (const std::system_error&) {
        return step();   // no thread to be had
    }
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        options.progress(size, options.expectedSize);
    return done.get();
}

bool isOwnBackup(const QString& target)
{
    return QFileInfo(target).fileName().endsWith(QStringLiteral(".bak"), Qt::CaseInsensitive);
}

// The new text, complete in temp, takes the place of the old file (or becomes it).
SaveResult replaceFile(const QString& target, Temp& temp, int dirFd, const QByteArray& dirPath,
                       const QByteArray& name, bool exists, const struct stat& old, bool backup, bool synced,
                       const SafeSaveOptions& options, qint64 size)
{
    const QByteArray targetPath = encoded(target);
    if (!exists && temp.path.isEmpty()) {
        // Nothing to replace: the unnamed file simply gets its name.
        const int code = linkUnnamed(temp.file.fd, dirFd, name.constData());
        if (code != 0)
            return failedWith(code);
        temp.file.closeNow();
        if (synced)
            syncDirectory(dirPath);
        return {};
    }
    if (const int code = nameTemp(temp, dirFd, dirPath, name); code != 0)
        return failedWith(code);
    if (temp.file.closeNow() != 0)
        return failedWith(errno);

    const QByteArray backupPath = encoded(BackupName(target));
    bool backupRenamed = false;
    if (backup) {
        // A second name for the old file, so that the file itself is never missing.
        const int linked = waitForDisk(options, size, [&backupPath, &targetPath] {
            ::unlink(backupPath.constData());
            return ::link(targetPath.constData(), backupPath.constData()) == 0 ? 0 : errno;
        });
        if (linked != 0) {
            if (::rename(targetPath.constData(), backupPath.constData()) != 0)
                return failedWith(errno);
            backupRenamed = true;
        }
    }
    const int renamed = waitForDisk(options, size, [&temp, &targetPath] {
        if (beforeReplace)
            beforeReplace();
        return ::rename(temp.path.constData(), targetPath.constData()) == 0 ? 0 : errno;
    });
    if (renamed != 0) {
        const int code = renamed;
        if (backupRenamed)
            ::rename(backupPath.constData(), targetPath.constData());
        if (exists && !backup && (code == EACCES || code == EPERM)) {
            Fd reread(::open(temp.path.constData(), O_RDONLY | O_CLOEXEC));
            if (reread.fd >= 0)
                return rewriteInPlace(target, reread.fd, old, false);
        }
        return failedWith(code);
    }
    temp.keep();
    if (synced)
        waitForDisk(options, size, [&dirPath] {
            syncDirectory(dirPath);
            return 0;
        });
    return {};
}

}  // namespace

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

SaveResult SafeSaveFile(const QString& fileName, const TextWriter& write, const SafeSaveOptions& options)
{
    const QString target = ResolveLinks(fileName);
    const QByteArray targetPath = encoded(target);
    struct stat old {};
    const bool exists = ::stat(targetPath.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return failedWith(errno);
    if (exists && !S_ISREG(old.st_mode))
        return failed(SafeSaveText::tr("Not a regular file"));
    // A read-only file stays as it is, although its directory would allow a rename.
    if (exists && ::access(targetPath.constData(), W_OK) != 0)
        return failedWith(errno);

    const QByteArray dirPath = parentOf(targetPath);
    const QByteArray name = encoded(QFileInfo(target).fileName());
    Fd dir(::open(dirPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0)
        return failedWith(errno);
    removeStaleTemporaries(dirPath, name);

    const bool backup = options.backup && exists && !isOwnBackup(target);
    bool inPlace = exists && old.st_nlink > 1;
    Temp temp;
    bool spare = false;
    // An existing file's twin stays private until it has the old file's access rules.
    int code = createTemp(dir.fd, dirPath, name, exists ? 0600 : 0666, false, true, temp);
    if (exists && !backup && (code == EACCES || code == EPERM)) {
        // The directory takes no new files, but the file itself may be written.
        code = createSpareTemp(name, false, temp);
        spare = true;
        inPlace = true;
    }
    if (code != 0)
        return failedWith(code);
    if (exists && !inPlace && !copyMetadata(targetPath.constData(), temp.file.fd, old))
        inPlace = true;

    // The errno of a failed write, -1 for a writer that gave up or a short file, else 0.
    const auto writeText = [&write, &options](int fd) {
        FileWriter writer(fd, options);
        const bool written = write(writer);
        if (writer.errorCode() != 0)
            return writer.errorCode();
        struct stat st {};
        if (!written)
            return -1;
        if (::fstat(fd, &st) != 0)
            return errno;
        return st.st_size == writer.written() ? 0 : -2;
    };
    code = writeText(temp.file.fd);
    if (code != 0 && inPlace && !spare && isNoSpace(code)) {
        // A file rewritten in place needs its new text anywhere, not beside it.
        temp.discard();
        if (createSpareTemp(name, false, temp) == 0)
            code = writeText(temp.file.fd);
    }
    if (code == -1)
        return failed(SafeSaveText::tr("The text could not be written"));
    if (code == -2)
        return failed(SafeSaveText::tr("The text was not written whole"));
    if (code != 0)
        return failedWith(code);
    if (exists && !inPlace && !copyMode(temp.file.fd, old))
        inPlace = true;
    if (inPlace)
        return rewriteInPlace(target, temp.file.fd, old, backup);

    struct stat st {};
    const bool synced = ::fstat(temp.file.fd, &st) != 0 || syncWanted(temp.file.fd, st.st_size);
    if (synced) {
        const int fd = temp.file.fd;
        if (const int code = waitForDisk(options, st.st_size, [fd] { return ::fsync(fd) == 0 ? 0 : errno; }); code != 0)
            return failedWith(code);
    }
    return replaceFile(target, temp, dir.fd, dirPath, name, exists, old, backup, synced, options, st.st_size);
}

SaveResult SafeSaveBytes(const QString& fileName, const QByteArray& bytes, const SafeSaveOptions& options)
{
    return SafeSaveFile(
        fileName, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, options);
}

namespace SafeSaveTesting {
void whenReplacing(std::function<void()> hook) { beforeReplace = std::move(hook); }
}
