/*
 * Resolves port names to device paths, opens serial lines and USB printer devices, and writes to
 * them with a bounded wait. DevicePath asks the platform layer for a path and may move it under
 * another root. OpenSerial or OpenCharacterDevice returns a descriptor, and DeviceTable::Add takes
 * ownership of it whether or not it finds a slot. DeviceTable::Write runs WriteAll while holding
 * the table's lock, so a descriptor stays open for the whole of a write.
 */
#include "StandInDevice.h"

#include "platform/PlatformSerial.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {

std::string DevicePath(const char* name, const char* rootVariable) {
  char path[4096];
  if (!platform::SerialDevicePath(name, path, sizeof path)) return {};
  std::string result(path);
  const char* root = rootVariable ? std::getenv(rootVariable) : nullptr;
  // Only paths under "/dev/" are moved, and substr(4) keeps the slash: with the root "/tmp/ptys",
  // "/dev/ttyS0" becomes "/tmp/ptys/ttyS0". An unset or empty variable leaves the path as it is.
  if (root && *root && result.compare(0, 5, "/dev/") == 0) {
    result = std::string(root) + result.substr(4);
  }
  return result;
}

int OpenSerial(const std::string& path, int baud) {
  int fd = platform::SerialOpen(path.c_str());
  if (fd < 0) return -1;
  platform::SerialSettings settings{baud, 8, 0, 0, 0};
  // The descriptor is closed on a failed configure, so the caller never holds a half-set line.
  if (!platform::SerialConfigure(fd, settings)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int OpenCharacterDevice(const std::string& path) {
  // O_NONBLOCK makes a full device return EAGAIN instead of blocking, which lets WriteAll bound
  // its wait with poll.
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // Anything that opens but is not a character device, such as a regular file, is closed and
  // refused.
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

size_t WriteAll(int fd, const void* data, size_t length, int timeoutMs) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::write(fd, p + done, length - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN, or a write that took nothing, falls through to poll; any other error ends the loop
    // with the partial count.
    if (n < 0 && errno != EAGAIN) break;
    pollfd pfd{fd, POLLOUT, 0};
    int ready = ::poll(&pfd, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    // A timeout (ready is 0), a poll error, or an error, hang-up or invalid descriptor on the
    // device ends the loop, and the bytes written so far are returned.
    if (ready <= 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
  }
  return done;
}

DeviceTable::DeviceTable() {
  for (int& fd : fds_) fd = -1;
}

DeviceTable::~DeviceTable() {
  for (int fd : fds_) {
    if (fd >= 0) ::close(fd);
  }
}

int DeviceTable::Add(int fd) {
  if (fd < 0) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < kSize; ++i) {
    if (fds_[i] < 0) {
      fds_[i] = fd;
      return i;
    }
  }
  ::close(fd);
  return -1;
}

bool DeviceTable::Close(int handle) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Close waits here for any Write in progress, because Write holds the same lock while it
    // writes.
    if (handle < 0 || handle >= kSize || fds_[handle] < 0) return false;
    fd = fds_[handle];
    fds_[handle] = -1;
  }
  ::close(fd);
  return true;
}

long DeviceTable::Write(int handle, const void* data, size_t length, int timeoutMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (handle < 0 || handle >= kSize || fds_[handle] < 0) return -1;
  return long(WriteAll(fds_[handle], data, length, timeoutMs));
}

}  // namespace standin
