#include "fileio/safesave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <acl/libacl.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <future>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <optional>
#include <signal.h>
#include <string_view>
#include <system_error>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

bool forceNamed = false;
std::function<void()> beforeRewrite;
std::function<void()> beforeReplace;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

struct SafeSaveText {
    Q_DECLARE_TR_FUNCTIONS(SafeSave)
};

SaveResult failed(const QString& why) { return {BasicStatus::Failed, why}; }
SaveResult failedWith(int code) { return failed(reason(code)); }

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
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

// A file being written. Unnamed while it can be; a name it is given is
// removed again unless the file is kept.
struct Temp {
    Fd file;
    QByteArray path;              // empty while unnamed
    Temp() = default;
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    ~Temp() { discard(); }
    void discard()
    {
        file.closeNow();
        if (!path.isEmpty())
            ::unlink(path.constData());
        path.clear();
    }
    void keep() { path.clear(); }
};

// Temporaries of a file are named ".<name>.tq<pid>-<8 hex digits>", so that
// the next save of that file knows them; copies of an old text kept by an
// in-place rewrite are ".<name>.tqold<pid>-<8 hex digits>" and are never removed.
QByteArray tempName(const QByteArray& name, bool oldCopy, bool hidden)
{
    char tail[48];
    std::snprintf(tail, sizeof tail, "%s%ld-%08x", oldCopy ? "old" : "", static_cast<long>(::getpid()),
                  QRandomGenerator::global()->generate());
    return (hidden ? QByteArray(".") : QByteArray()) + name + ".tq" + tail;
}

// The pid in a temporary's name that starts with prefix; 0 for any other name.
long tempOwner(std::string_view entry, std::string_view prefix)
{
    if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix)
        return 0;
    std::string_view rest = entry.substr(prefix.size());
    long pid = 0;
    size_t i = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i < 10; ++i)
        pid = pid * 10 + (rest[i] - '0');
    if (i == 0 || i >= rest.size() || rest[i] != '-' || rest.size() - i - 1 != 8)
        return 0;
    for (size_t j = i + 1; j < rest.size(); ++j) {
        const char c = rest[j];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return 0;
    }
    return pid;
}

// Left by a save that never finished: its process is gone, or it is older
// than any save takes.
void removeStaleTemporaries(const QByteArray& dirPath, const QByteArray& name)
{
    DIR* dir = ::opendir(dirPath.constData());
    if (!dir)
        return;
    const QByteArray prefix = "." + name + ".tq";
    const std::string_view prefixView(prefix.constData(), static_cast<size_t>(prefix.size()));
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = tempOwner(entry->d_name, prefixView);
        if (pid <= 0)
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool running = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
        if (!running || now - st.st_mtime > 3600)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new file in the directory dirFd (at dirPath). errno-style result.
int createTemp(int dirFd, const QByteArray& dirPath, const QByteArray& name, mode_t mode, bool oldCopy,
               bool hidden, Temp& temp)
{
    if (!forceNamed && !oldCopy) {
        temp.file.fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (temp.file.fd >= 0)
            return 0;
        // These say the file system has no unnamed files; anything else is a real refusal.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = tempName(name, oldCopy, hidden);
        const int fd = ::openat(dirFd, candidate.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            temp.file.fd = fd;
            temp.path = dirPath + '/' + candidate;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Gives an unnamed file the name at dirFd. errno-style result.
int linkUnnamed(int fd, int dirFd, const char* name)
{
    if (::linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM && errno != EACCES)
        return errno;
    // Without the capability AT_EMPTY_PATH needs, the path in /proc does the same.
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, proc, dirFd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Names an unnamed temporary beside its target, for the rename.
int nameTemp(Temp& temp, int dirFd, const QByteArray& dirPath, const QByteArray& name)
{
    if (!temp.path.isEmpty())
        return 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = tempName(name, false, true);
        const int code = linkUnnamed(temp.file.fd, dirFd, candidate.constData());
        if (code == 0) {
            temp.path = dirPath + '/' + candidate;
            return 0;
        }
        if (code != EEXIST)
            return code;
    }
    return EEXIST;
}

// Where the in-place rewrite keeps its copies when the file's own directory
// takes no new files: the user's cache, else the temporary folder.
QByteArray spareFolder()
{
    QByteArray base = qgetenv("XDG_CACHE_HOME");
    if (base.isEmpty() || base[0] != '/')
        base = qgetenv("HOME") + "/.cache";
    if (base.startsWith('/') && base != "/.cache") {
        const QByteArray folder = base + "/tabquill";
        ::mkdir(base.constData(), 0700);
        ::mkdir(folder.constData(), 0700);
        struct stat st {};
        if (::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
            && ::access(folder.constData(), W_OK | X_OK) == 0)
            return folder;
    }
    return encoded(QDir::tempPath());
}

int createSpareTemp(const QByteArray& name, bool oldCopy, Temp& temp)
{
    const QByteArray folder = spareFolder();
    Fd dir(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0)
        return errno;
    return createTemp(dir.fd, folder, name, 0600, oldCopy, false, temp);
}

// The file system has no room (or no quota) for what is written.
bool isNoSpace(int code) { return code == ENOSPC || code == EDQUOT; }

bool writeAll(int fd, const char* data, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(length), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        length -= n;
        offset += n;
    }
    return true;
}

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

void syncDirectory(const QByteArray& dirPath)
{
    const int fd = ::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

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

bool isAclName(const char* name)
{
    return std::strcmp(name, "system.posix_acl_access") == 0 || std::strcmp(name, "system.posix_acl_default") == 0;
}

// Nothing, with errno set, when the attribute cannot be read.
std::optional<QByteArray> readAttribute(const char* path, const char* name)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ssize_t size = ::getxattr(path, name, nullptr, 0);
        if (size < 0)
            break;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got = ::getxattr(path, name, value.data(), static_cast<size_t>(size));
        if (got >= 0) {
            value.truncate(got);
            return value;
        }
        if (errno != ERANGE)
            break;
    }
    return std::nullopt;
}

// Gives the new file every extended attribute of the old one; false when
// one of them cannot be set (a namespace the user may not write).
bool copyAttributes(const char* from, int to)
{
    ssize_t size = ::listxattr(from, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    QByteArray names(size, Qt::Uninitialized);
    size = ::listxattr(from, names.data(), static_cast<size_t>(names.size()));
    if (size < 0)
        return false;
    for (const char* name = names.constData(); name < names.constData() + size; name += std::strlen(name) + 1) {
        if (isAclName(name))
            continue;
        const std::optional<QByteArray> read = readAttribute(from, name);
        if (!read) {
            if (errno == ENODATA)   // gone meanwhile
                continue;
            return false;
        }
        const QByteArray& value = *read;
        if (::fsetxattr(to, name, value.constData(), static_cast<size_t>(value.size()), 0) == 0)
            continue;
        // Refused, but the new file may have it already (a label given at creation).
        const ssize_t have = ::fgetxattr(to, name, nullptr, 0);
        if (have != value.size())
            return false;
        QByteArray current(have, Qt::Uninitialized);
        if (::fgetxattr(to, name, current.data(), static_cast<size_t>(have)) != have || current != value)
            return false;
    }
    return true;
}

// The access ACL, mask included; nothing to do where the file system has none.
bool copyAcl(const char* from, int to)
{
    acl_t acl = ::acl_get_file(from, ACL_TYPE_ACCESS);
    if (!acl)
        return errno == ENOTSUP;
    bool ok = ::acl_set_fd(to, acl) == 0;
    if (!ok && errno == ENOTSUP)
        ok = ::acl_equiv_mode(acl, nullptr) == 0;   // only the mode, which fchmod sets
    ::acl_free(acl);
    return ok;
}

// The file flags (chattr) a user may set that a new file can take while it is
// still empty; none of them keeps the file from being written.
constexpr int copiedFlags = FS_SYNC_FL | FS_COMPR_FL | FS_NODUMP_FL | FS_NOATIME_FL | FS_NOCOMP_FL | FS_NOCOW_FL;

bool copyFlags(const char* from, int to)
{
    int flags = 0;
    {
        Fd old(::open(from, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (old.fd < 0 || ::ioctl(old.fd, FS_IOC_GETFLAGS, &flags) != 0)
            return true;   // none to be seen, none to be kept
    }
    const int wanted = flags & copiedFlags;
    int current = 0;
    if (wanted == 0)
        return true;
    if (::ioctl(to, FS_IOC_GETFLAGS, &current) != 0)
        return false;
    if ((current & copiedFlags) == wanted)
        return true;
    int changed = (current & ~copiedFlags) | wanted;
    return ::ioctl(to, FS_IOC_SETFLAGS, &changed) == 0 && ::ioctl(to, FS_IOC_GETFLAGS, &current) == 0
           && (current & copiedFlags) == wanted;
}

// Makes the new file the old one's twin in owner, group, file flags,
// extended attributes and ACL; false when it could not be done exactly. The
// mode comes after the text (copyMode), as writing clears set-id bits.
bool copyMetadata(const char* from, int to, const struct stat& old)
{
    // Owner first: it drops set-id bits and capabilities.
    if (::fchown(to, old.st_uid, old.st_gid) != 0)
        return false;
    if (!copyFlags(from, to) || !copyAttributes(from, to) || !copyAcl(from, to))
        return false;
    struct stat now {};
    return ::fstat(to, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
}

// The old file's mode, last, so that its group bits and the ACL's mask agree
// as they did; false when the file did not take it exactly (a set-group-id
// bit for a group the user is not in).
bool copyMode(int to, const struct stat& old)
{
    struct stat now {};
    return ::fchmod(to, old.st_mode & 07777) == 0 && ::fstat(to, &now) == 0
           && (now.st_mode & 07777) == (old.st_mode & 07777);
}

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

// Writing into a file clears its set-user-id and set-group-id bits; its
// owner may set them again. Anyone else's write keeps the system's rule.
void restoreSetIdBits(int fd, const struct stat& old)
{
    struct stat now {};
    if ((old.st_mode & (S_ISUID | S_ISGID)) == 0 || ::fstat(fd, &now) != 0
        || (now.st_mode & 07777) == (old.st_mode & 07777) || now.st_uid != ::geteuid())
        return;
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        // The text is written; only the bits are not back.
    }
}

// The old file takes the new text itself, from the file newText.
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

namespace {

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

} // namespace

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
void forceNamedTemporaries(bool on) { forceNamed = on; }
void whenRewritingInPlace(std::function<void()> hook) { beforeRewrite = std::move(hook); }
void whenReplacing(std::function<void()> hook) { beforeReplace = std::move(hook); }
}
