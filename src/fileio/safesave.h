// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving that never endangers the file on disk. The text goes to a new,
// unnamed file in the same directory; once every byte of it is written,
// checked and synced, and the old file's owner, group, mode, access control
// list and extended attributes are on it, it replaces the old file in one
// rename. A crash on the way leaves nothing behind (a named temporary, where
// the file system needs one, is removed by the next save of that file). A
// symbolic link is written through to its target.
//
// Where the replacement could not be the same file (more than one hard link;
// an owner, attribute or ACL the new file cannot be given; a directory the
// user may not write), the old file is rewritten in place instead: the new
// text and a copy of the old one are on disk first, the space is reserved,
// and a rewrite that fails puts the old text back (or leaves its copy and
// says where).
#include "base/results.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

using TextWriter = std::function<bool(QIODevice& device)>;
using SaveProgress = std::function<void(qint64 done, qint64 total)>;

struct SafeSaveOptions {
    bool backup = false;          // the old file becomes its BackupName first
    qint64 expectedSize = -1;     // for progress only
    SaveProgress progress;        // called as the text is written, and while the disk is waited for
};

// The reason of a failed save is in the system's words.
using SaveResult = Result<>;

// When the save fails the old file is whole and nothing is left beside it.
SaveResult SafeSaveFile(const QString& fileName, const TextWriter& write, const SafeSaveOptions& options = {});
// The same for bytes already in memory (a settings file).
SaveResult SafeSaveBytes(const QString& fileName, const QByteArray& bytes, const SafeSaveOptions& options = {});

// The name with its extension replaced by "BAK" (added when there is none);
// the rest keeps its case. A name that already ends in ".bak" in any case is
// its own backup name.
QString BackupName(const QString& fileName);
// Follows symbolic links (also dangling ones) to the file really written.
QString ResolveLinks(const QString& fileName);

// In-place rewrites that a kill or a power cut stopped halfway: fileName
// may be torn, its old text is in copy. Running saves are not listed; one
// stopped before it touched the file is cleared away here.
struct InterruptedRewrite {
    QString fileName;
    QString copy;
    QString record;   // what ForgetInterruptedRewrite removes
};
[[nodiscard]] std::vector<InterruptedRewrite> FindInterruptedRewrites();
// The user has been told: the record goes, the copy stays where it was named.
void ForgetInterruptedRewrite(const InterruptedRewrite& rewrite);

namespace SafeSaveTesting {
// Makes every temporary a named one, as on a file system without unnamed files.
void forceNamedTemporaries(bool on);
// Runs when an in-place rewrite is about to write the file (its old text and
// the record of the rewrite are on disk).
void whenRewritingInPlace(std::function<void()> hook);
// Runs just before the new file replaces the old one by its rename, on the
// thread that renames it.
void whenReplacing(std::function<void()> hook);
}
