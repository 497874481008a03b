#pragma once
#include <cstddef>


struct termios;

namespace platform {

// Line-setting codes as the port record carries them.
struct SerialSettings {
  int baud;
  int dataBits;     // 4..8, others 8
  int parity;       // 0 none, 1 odd, 2 even, 3 mark, 4 space; others none
  int stopBits;     // 0 one, 1 one and a half, 2 two; others one
  int flowControl;  // 0 none, 1 XON/XOFF, 2 CTS, 3 DSR; others none
};

// "COMn" is /dev/ttyS(n-1), a name starting with '/' is a path, any other
// name is /dev/<name>; a leading "\\.\" is dropped first. False when the
// result does not fit `size` bytes or the name is empty.
bool SerialDevicePath(const char* name, char* out, size_t size);

// Opens the device non-blocking and close-on-exec, and takes an exclusive
// lock on it. -1 on failure.
int SerialOpen(const char* path);

// Fills a raw line's settings from the codes. False where Linux has no such
// setting (4 data bits, 1.5 stop bits except with 5 data bits, DSR output
// flow control).
bool SerialBuildTermios(const SerialSettings& s, termios& t);

// A raw line with the given settings. False when Linux has no such setting
// or the driver refuses one (it quietly keeps another).
bool SerialConfigure(int fd, const SerialSettings& s);

// Sets any rate (termios2); false when the driver refuses or changes it.
bool SerialSetSpeed(int fd, int baud);

// Drops what is queued in both directions.
bool SerialPurge(int fd);

// Bytes waiting in the input queue; -1 when the driver reports an error
// (for instance a removed adapter or a hung-up line).
int SerialBytesWaiting(int fd);

}  // namespace platform
