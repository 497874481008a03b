// The rate is set through termios2 and BOTHER so that any rate, not only the
// ones with a B constant, reaches the driver. <asm/termbits.h> clashes with
// glibc's <termios.h>, so this is the only file that includes it.
#include "platform/PlatformSerial.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {
namespace {

// Rates with a B constant keep it, so that other tools reading the line
// settings see the usual form; other rates go as BOTHER.
tcflag_t StandardRateCode(int baud) {
  static const struct {
    int rate;
    tcflag_t code;
  } table[] = {{50, B50},         {75, B75},         {110, B110},       {134, B134},
               {150, B150},       {200, B200},       {300, B300},       {600, B600},
               {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
               {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
               {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
               {576000, B576000}, {921600, B921600}, {1000000, B1000000}};
  for (const auto& row : table)
    if (row.rate == baud) return row.code;
  return BOTHER;
}

}  // namespace

bool SerialSetSpeed(int fd, int baud) {
  if (baud <= 0) return false;
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~CBAUD;
  t.c_cflag |= StandardRateCode(baud);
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
