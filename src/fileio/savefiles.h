// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a safe save (safesave.h) writes: descriptors that close
// themselves, temporaries beside the file or in the spare folder, and writes
// that check every byte. Shared by the parts of the save, not used elsewhere.
#include "fileio/safesave.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace safesave {

inline QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

inline QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

struct SafeSaveText {
    Q_DECLARE_TR_FUNCTIONS(SafeSave)
};

inline SaveResult failed(const QString& why) { return {BasicStatus::Failed, why}; }
inline SaveResult failedWith(int code) { return failed(reason(code)); }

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

// Removes the temporaries of name in dirPath that a save which never finished
// left: its process is gone, or it is older than any save takes.
void removeStaleTemporaries(const QByteArray& dirPath, const QByteArray& name);
// A new file in the directory dirFd (at dirPath): unnamed where the file
// system allows it, else named as a temporary of name (oldCopy: as a kept copy
// of its old text; hidden: with a leading dot). errno-style result.
int createTemp(int dirFd, const QByteArray& dirPath, const QByteArray& name, mode_t mode, bool oldCopy,
               bool hidden, Temp& temp);
// Gives an unnamed file the name at dirFd. errno-style result.
int linkUnnamed(int fd, int dirFd, const char* name);
// Names an unnamed temporary beside its target, for the rename.
int nameTemp(Temp& temp, int dirFd, const QByteArray& dirPath, const QByteArray& name);
// Where the in-place rewrite keeps its copies when the file's own directory
// takes no new files: the user's cache, else the temporary folder.
QByteArray spareFolder();
// A private temporary in the spare folder.
int createSpareTemp(const QByteArray& name, bool oldCopy, Temp& temp);

// The file system has no room (or no quota) for what is written.
inline bool isNoSpace(int code) { return code == ENOSPC || code == EDQUOT; }

// Writes all of data at offset; false with errno set when it could not.
bool writeAll(int fd, const char* data, qint64 length, qint64 offset);
// Copies the whole of file from into file to, from offset 0, and cuts it there.
bool copyInto(int from, int to);
void syncDirectory(const QByteArray& dirPath);
QByteArray parentOf(const QByteArray& path);

}  // namespace safesave
