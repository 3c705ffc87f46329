#pragma once
// Saving that never endangers the file on disk. The text goes to a new file
// in the same directory, which replaces the old one in one rename; the old
// file's permissions and owner are kept and a symbolic link is written
// through to its target. A file with more than one hard link is rewritten in
// place instead, so that every link sees the new text: the new text and a
// copy of the old one are on disk first, the space is reserved, and a
// rewrite that fails puts the old text back (or leaves its copy beside it).
#include <QString>
#include <functional>

class QIODevice;

using TextWriter = std::function<bool(QIODevice& device)>;
using SaveProgress = std::function<void(qint64 done, qint64 total)>;

struct SafeSaveOptions {
    bool backup = false;          // the old file becomes its BackupName first
    qint64 expectedSize = -1;     // for progress only
    SaveProgress progress;        // called as the text is written
};

// false, with a reason in error, when anything failed; the old file is then whole.
bool SafeSave(const QString& fileName, const TextWriter& write, const SafeSaveOptions& options = {},
              QString* error = nullptr);

// The name with its extension replaced by "BAK" (added when there is none);
// the rest keeps its case. A name that already ends in ".bak" in any case is
// its own backup name.
QString BackupName(const QString& fileName);
// Follows symbolic links (also dangling ones) to the file really written.
QString ResolveLinks(const QString& fileName);
