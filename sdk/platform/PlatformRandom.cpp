/*
 * Loops on getrandom, since one call may return fewer bytes than asked; EINTR retries, other
 * failures give false.
 */
#include "platform/PlatformRandom.h"

#include <cerrno>
#include <sys/random.h>

namespace platform {

bool RandomBytes(uint8_t* buffer, size_t length) {
  size_t done = 0;
  while (done < length) {
    ssize_t n = getrandom(buffer + done, length - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace platform
