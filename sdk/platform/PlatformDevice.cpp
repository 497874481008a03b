/*
 * Opens character devices for the printer transports with checks before and after the open, and
 * maps parallel port names to device paths.
 */
#include "platform/PlatformDevice.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int CharDeviceOpen(const char* path) {
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  // Opening is not harmless for everything (a FIFO blocks, a tape
  // rewinds): look first, and again at what was opened.
  struct stat st {};
  if (::stat(path, &st) != 0) return -1;
  if (!S_ISCHR(st.st_mode)) {
    errno = ENODEV;
    return -1;
  }
  int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    ::close(fd);
    errno = ENODEV;
    return -1;
  }
  // The exclusive non-blocking lock makes a second opener fail at once; its EWOULDBLOCK is
  // reported as EBUSY.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool ParallelDevicePath(const char* name, const std::string& devRoot, char* out, size_t size) {
  if (!name || !*name || !out || size == 0) return false;
  int n;
  if (name[0] == '/') {
    n = std::snprintf(out, size, "%s", name);
  } else if (strncasecmp(name, "LPT", 3) == 0 && std::isdigit((unsigned char)name[3])) {
    char* end = nullptr;
    long number = std::strtol(name + 3, &end, 10);
    // "LPT1" gives <dev>/lp0; "LPT0", "LPT1x" and numbers above 4096 are refused.
    if (*end || number < 1 || number > 4096) return false;
    n = std::snprintf(out, size, "%s/lp%ld", devRoot.c_str(), number - 1);
  } else {
    n = std::snprintf(out, size, "%s/%s", devRoot.c_str(), name);
  }
  // snprintf returns the untruncated length, so n equal to or above size means the path was cut.
  return n > 0 && size_t(n) < size;
}

}  // namespace platform
