/*
 * Implements the use-counted descriptor: users register with BeginUse, Shutdown raises a flag and
 * signals an eventfd that every poll also watches, and Close waits for the count to reach zero
 * before closing both descriptors.
 */
#include "platform/PlatformDescriptor.h"

#include "platform/PlatformClock.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

Descriptor::~Descriptor() { Close(); }

bool Descriptor::Attach(int fd) {
  if (fd < 0) return false;
  int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    ::close(fd);
    return false;
  }
  wake_.store(wake);
  shut_.store(false);
  fd_.store(fd);
  return true;
}

bool Descriptor::BeginUse() {
  // Counting before checking the flag means Close, which raises the flag before it waits, either
  // sees this use or this call sees the flag.
  users_.fetch_add(1);
  if (shut_.load() || fd_.load() < 0) {
    users_.fetch_sub(1);
    return false;
  }
  return true;
}

void Descriptor::EndUse() { users_.fetch_sub(1); }

Descriptor::Wait Descriptor::WaitFor(short events, int timeoutMs, short* revents) {
  pollfd fds[2] = {{fd_.load(), events, 0}, {wake_.load(), POLLIN, 0}};
  if (revents) *revents = 0;
  if (shut_.load()) return Wait::Shutdown;
  int rc;
  do {
    rc = ::poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return Wait::Error;
  if (shut_.load() || fds[1].revents) return Wait::Shutdown;
  if (rc == 0) return Wait::Timeout;
  if (revents) *revents = fds[0].revents;
  return Wait::Ready;
}

void Descriptor::Shutdown(bool socket) {
  if (fd_.load() < 0 || shut_.exchange(true)) return;
  if (socket) ::shutdown(fd_.load(), SHUT_RDWR);
  uint64_t one = 1;
  // The eventfd is never read back, so it stays readable and every later WaitFor returns Shutdown.
  ssize_t ignored = ::write(wake_.load(), &one, sizeof one);
  (void)ignored;
}

void Descriptor::Close(bool socket) {
  if (fd_.load() < 0) return;
  Shutdown(socket);
  while (users_.load() != 0) SleepMs(1);
  int fd = fd_.exchange(-1);
  int wake = wake_.exchange(-1);
  if (fd >= 0) ::close(fd);
  if (wake >= 0) ::close(wake);
}

}  // namespace platform
