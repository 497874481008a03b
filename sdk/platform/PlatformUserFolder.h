#pragma once
#include <string>

namespace platform {

// The library's per-user folder in place of the shared temporary folder:
// $XDG_RUNTIME_DIR/<name> when that variable holds an absolute path, else
// <tmp>/<name>-<uid> with <tmp> from $TMPDIR (or /tmp). Created with mode
// 0700 when missing, and refused unless it is a directory (not a link)
// owned by the user, so that nobody else can plant or swap files in it.
// False as well when the base folder's path is 260 characters or longer.
bool UserTempFolder(const char* name, std::string* folder);

}  // namespace platform
