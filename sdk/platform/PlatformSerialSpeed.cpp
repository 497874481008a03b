// The rate is set through termios2 and BOTHER so that any rate, not only the
// ones with a B constant, reaches the driver. <asm/termbits.h> clashes with
// glibc's <termios.h>, so this is the only file that includes it.
#include "platform/PlatformSerial.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {

bool SerialSetSpeed(int fd, int baud) {
  if (baud <= 0) return false;
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~CBAUD;
  t.c_cflag |= BOTHER;
  t.c_ispeed = speed_t(baud);
  t.c_ospeed = speed_t(baud);
  // Input speed follows output speed.
  t.c_cflag &= ~(CBAUD << IBSHIFT);
  if (ioctl(fd, TCSETS2, &t) != 0) return false;
  struct termios2 back {};
  if (ioctl(fd, TCGETS2, &back) != 0) return false;
  // A driver that cannot do the rate falls back to another one; allow the
  // small deviation a real divisor gives.
  long got = long(back.c_ospeed);
  long diff = got > baud ? got - baud : baud - got;
  return diff * 100 <= long(baud) * 3;
}

}  // namespace platform
