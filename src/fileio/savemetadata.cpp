// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/savemetadata.h"

#include "fileio/savefiles.h"

#include <QByteArray>

#include <acl/libacl.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <sys/acl.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace safesave {

namespace {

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

}  // namespace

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

bool copyMode(int to, const struct stat& old)
{
    struct stat now {};
    return ::fchmod(to, old.st_mode & 07777) == 0 && ::fstat(to, &now) == 0
           && (now.st_mode & 07777) == (old.st_mode & 07777);
}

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

}  // namespace safesave
