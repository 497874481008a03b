/*
 * Turns a port name into a device path, opens and locks the terminal, and maps the port record's
 * codes onto termios. It then applies them and reads them back. The expected order is
 * SerialDevicePath, SerialOpen, then SerialConfigure, which sets the rate last through
 * SerialSetSpeed. SerialPurge and SerialBytesWaiting then act on the open descriptor.
 */
#include "platform/PlatformSerial.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

bool SerialDevicePath(const char* name, char* out, size_t size) {
  if (!name || !out || size == 0) return false;
  // Drops the four-character device prefix, so `\\.\COM3` and COM3 give the same path.
  if (std::strncmp(name, "\\\\.\\", 4) == 0) name += 4;
  if (!*name) return false;
  int n;
  if (name[0] == '/') {
    n = std::snprintf(out, size, "%s", name);
  } else if ((name[0] == 'C' || name[0] == 'c') && (name[1] == 'O' || name[1] == 'o') &&
             (name[2] == 'M' || name[2] == 'm') && std::isdigit((unsigned char)name[3])) {
    char* end = nullptr;
    long number = std::strtol(name + 3, &end, 10);
    // Everything after COM must be digits and lie in 1..4096: COM3 gives /dev/ttyS2, while COM0 or
    // COM3a are refused.
    if (*end || number < 1 || number > 4096) return false;
    n = std::snprintf(out, size, "/dev/ttyS%ld", number - 1);
  } else {
    n = std::snprintf(out, size, "/dev/%s", name);
  }
  // snprintf returns the length it wanted, so a result of size or more means the path was cut off.
  return n > 0 && size_t(n) < size;
}

int SerialOpen(const char* path) {
  // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps open from
  // waiting for a carrier.
  int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // A file that is not a terminal is refused, and a port another process holds the flock on fails
  // at once instead of blocking.
  if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SerialBuildTermios(const SerialSettings& s, termios& t) {
  // Every field set below is cleared first, so nothing from the line's earlier settings leaks into
  // t.
  cfmakeraw(&t);
  t.c_cflag |= CREAD | CLOCAL;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;

  int bits = (s.dataBits >= 4 && s.dataBits <= 8) ? s.dataBits : 8;
  switch (bits) {
    case 4: return false;  // no 4-bit characters on Linux
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  switch (s.parity) {
    case 1: t.c_cflag |= PARENB | PARODD; t.c_iflag |= INPCK; break;
    case 2: t.c_cflag |= PARENB; t.c_iflag |= INPCK; break;
    // CMSPAR makes the parity bit fixed: with PARODD it is mark, without it space.
    case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; t.c_iflag |= INPCK; break;
    case 4: t.c_cflag |= PARENB | CMSPAR; t.c_iflag |= INPCK; break;
    default: break;
  }
  switch (s.stopBits) {
    case 1:
      // CSTOPB gives 1.5 stop bits only with 5-bit characters.
      if (bits != 5) return false;
      t.c_cflag |= CSTOPB;
      break;
    case 2: t.c_cflag |= CSTOPB; break;
    default: break;
  }
  switch (s.flowControl) {
    case 1:
      t.c_iflag |= IXON | IXOFF;
      t.c_cc[VSTART] = 0x11;
      t.c_cc[VSTOP] = 0x13;
      break;
    case 2: t.c_cflag |= CRTSCTS; break;
    case 3: return false;  // no DSR output flow control on Linux
    default: break;
  }
  return true;
}

bool SerialConfigure(int fd, const SerialSettings& s) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  if (!SerialBuildTermios(s, t)) return false;
  if (tcsetattr(fd, TCSANOW, &t) != 0) return false;

  // A driver that cannot do a setting quietly keeps another one.
  termios back{};
  if (tcgetattr(fd, &back) != 0) return false;
  const tcflag_t wanted = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
  // tcsetattr succeeds when any part of the request took effect, so only the read-back fields show
  // what the line really uses.
  if ((back.c_cflag & wanted) != (t.c_cflag & wanted)) return false;
  if ((back.c_iflag & (IXON | IXOFF)) != (t.c_iflag & (IXON | IXOFF))) return false;
  // The rate is set last, through termios2, once the other settings are known to hold.
  if (!SerialSetSpeed(fd, s.baud)) return false;

  // The line starts with DTR and RTS off unless the hardware handshake
  // drives RTS; devices without modem lines (ptys) refuse this harmlessly.
  int lines = TIOCM_DTR | (s.flowControl == 2 ? 0 : TIOCM_RTS);
  ioctl(fd, TIOCMBIC, &lines);
  return true;
}

bool SerialPurge(int fd) { return tcflush(fd, TCIOFLUSH) == 0; }

int SerialBytesWaiting(int fd) {
  int n = 0;
  if (ioctl(fd, FIONREAD, &n) != 0) return -1;
  // FIONREAD reports the count of unread input bytes.
  return n < 0 ? 0 : n;
}

}  // namespace platform
