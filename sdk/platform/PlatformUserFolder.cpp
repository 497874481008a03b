/*
 * Builds the per-user folder path from the environment, creates the folder, and accepts it only
 * after lstat shows it is a directory owned by the effective user.
 */
#include "platform/PlatformUserFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kBasePathLimit = 260;

std::string BaseFolder(bool* perUser) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    *perUser = true;
    return runtime;
  }
  *perUser = false;
  const char* tmp = std::getenv("TMPDIR");
  return (tmp && tmp[0] == '/') ? tmp : "/tmp";
}

}  // namespace

bool UserTempFolder(const char* name, std::string* folder) {
  if (!name || !*name || !folder) return false;
  bool perUser = false;
  std::string base = BaseFolder(&perUser);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base.size() >= kBasePathLimit) return false;
  std::string path = base + "/" + name;
  // A shared base gets the uid suffix, for example "/tmp/name-1000".
  if (!perUser) path += "-" + std::to_string(geteuid());

  // An existing path is accepted here, and the lstat check below decides whether it may be used.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat does not follow a final link, so a symlink fails S_ISDIR even when it points at a
  // directory.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return false;
  *folder = path;
  return true;
}

}  // namespace platform
