/*
 * Creates directory trees and appends to files under an exclusive flock.
 */
#include "platform/PlatformFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool IsDirectory(const char* path) {
  struct stat st {};
  return path && *path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectories(const char* path) {
  if (!path || !*path) return false;
  std::string p(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (IsDirectory(p.c_str())) return true;
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      // Each prefix ending at a '/' is made in turn; EEXIST is tolerated since another process may
      // create it first, and the final check still fails when a file holds the name.
      std::string part = p.substr(0, i);
      if (!IsDirectory(part.c_str()) && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    }
  }
  return IsDirectory(p.c_str());
}

bool AppendToFileLocked(const char* path, const void* data, size_t length) {
  if (!path || !*path) return false;
  int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = false;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return false;
    }
  }
  const char* p = static_cast<const char*>(data);
  size_t left = length;
  // Loops over short writes and retries after EINTR; any other error leaves bytes unwritten and
  // makes the result false.
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      break;
    }
    p += w;
    left -= size_t(w);
  }
  ok = left == 0;
  flock(fd, LOCK_UN);
  ::close(fd);
  return ok;
}

}  // namespace platform
