// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file keeps when a save replaces it: owner, group, mode, file flags,
// extended attributes and access control list.
#include <sys/stat.h>

namespace safesave {

// Makes the new file the old one's twin in owner, group, file flags,
// extended attributes and ACL; false when it could not be done exactly. The
// mode comes after the text (copyMode), as writing clears set-id bits.
bool copyMetadata(const char* from, int to, const struct stat& old);
// The old file's mode, last, so that its group bits and the ACL's mask agree
// as they did; false when the file did not take it exactly (a set-group-id
// bit for a group the user is not in).
bool copyMode(int to, const struct stat& old);
// Writing into a file clears its set-user-id and set-group-id bits; its
// owner may set them again. Anyone else's write keeps the system's rule.
void restoreSetIdBits(int fd, const struct stat& old);

}  // namespace safesave
