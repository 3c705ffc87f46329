// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/savefiles.h"

#include <QDir>
#include <QRandomGenerator>

#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>

namespace safesave {

namespace {

// Provides the temporaries a save writes its text to, and the writing, copying and syncing around
// them. createTemp prefers an unnamed file, which vanishes by itself once closed, and falls back
// to a named one; nameTemp later links an unnamed file under a name so that it can be renamed.
// Both return 0 or an errno. removeStaleTemporaries knows leftovers by the name that tempName
// builds and tempOwner parses, so these two must agree on its format.
bool forceNamed = false;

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
    // Ten digits at most, which a 64-bit long holds; an eleventh is left for the check for '-'
    // below to refuse.
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i < 10; ++i)
        pid = pid * 10 + (rest[i] - '0');
    // For the prefix ".a.txt.tq", ".a.txt.tq123-0000beef" gives 123, while
    // ".a.txt.tqold123-0000beef" has no digit first and gives 0: this is what keeps copies of old
    // texts from being removed.
    if (i == 0 || i >= rest.size() || rest[i] != '-' || rest.size() - i - 1 != 8)
        return 0;
    for (size_t j = i + 1; j < rest.size(); ++j) {
        const char c = rest[j];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return 0;
    }
    return pid;
}

}  // namespace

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
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does,
        // under another user.
        const bool running = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
        // A pid may have been given to another process since, so a file untouched for over an hour
        // goes even when its pid is in use.
        if (!running || now - st.st_mtime > 3600)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

int createTemp(int dirFd, const QByteArray& dirPath, const QByteArray& name, mode_t mode, bool oldCopy,
               bool hidden, Temp& temp)
{
    // A copy of an old text always gets a name, because it must outlast the process.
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
        // O_EXCL refuses a name already taken, links included, so no existing file is opened; only
        // that case is worth another random name.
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

int linkUnnamed(int fd, int dirFd, const char* name)
{
    if (::linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM && errno != EACCES)
        return errno;
    // Without the capability AT_EMPTY_PATH needs, the path in /proc does the same.
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    // The entry in /proc is itself a link, so without AT_SYMLINK_FOLLOW the new name would be
    // meant for that link and not for the open file.
    return ::linkat(AT_FDCWD, proc, dirFd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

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
        // linkat never replaces an existing name, so a clash shows up as EEXIST and the next
        // candidate is tried.
        if (code != EEXIST)
            return code;
    }
    return EEXIST;
}

QByteArray spareFolder()
{
    QByteArray base = qgetenv("XDG_CACHE_HOME");
    if (base.isEmpty() || base[0] != '/')
        base = qgetenv("HOME") + "/.cache";
    // With HOME unset the base comes out as "/.cache", which is passed over in favour of the
    // temporary directory.
    if (base.startsWith('/') && base != "/.cache") {
        const QByteArray folder = base + "/tabquill";
        ::mkdir(base.constData(), 0700);
        ::mkdir(folder.constData(), 0700);
        struct stat st {};
        // The results of mkdir are not looked at, since the folders usually exist already; this
        // check decides instead, and takes only a directory that the effective user owns and can
        // write to.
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

// Goes on after short writes: if 4 of 10 bytes at offset 100 are taken, the other 6 go to 104.
// pwrite leaves the descriptor's own position alone, so callers must pass the offset.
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
            // A write of nothing sets no errno, so one is supplied here for callers that report
            // it.
            errno = EIO;
            return false;
        }
        data += n;
        length -= n;
        offset += n;
    }
    return true;
}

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
    // The offset is now the length of the source; cutting there drops the tail of a longer text
    // that was in the target before. Success means the data has been synced too.
    return ::ftruncate(to, offset) == 0 && ::fdatasync(to) == 0;
}

void syncDirectory(const QByteArray& dirPath)
{
    // A new or renamed entry lasts through a power cut only once its directory is synced; a
    // failure here is not reported.
    const int fd = ::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "/a/b" gives "/a"; "/b" has its slash at 0 and gives "/", not an empty path.
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

}  // namespace safesave

namespace SafeSaveTesting {
void forceNamedTemporaries(bool on) { safesave::forceNamed = on; }
}
