// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The in-place rewrite, for a file the save cannot replace by a new one (more
// than one hard link; an owner, attribute or ACL the new file cannot be
// given; a directory the user may not write), and the records that let the
// next start tell of one a kill or a power cut stopped halfway.
#include "fileio/safesave.h"

#include <sys/stat.h>

namespace safesave {

// The old file takes the new text itself, from the file newText: a copy of
// its old text is on disk first, and a rewrite that fails puts it back (or
// keeps the copy and says where). With backup the copy becomes the backup.
SaveResult rewriteInPlace(const QString& target, int newText, const struct stat& old, bool backup);

}  // namespace safesave
