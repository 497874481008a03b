/*
 * Opens a serial device through the platform layer, configures and purges it, attaches the
 * descriptor and starts the read thread. baud_ holds the last rate that took effect and feeds
 * DriverWriteTimeoutMs, so a rate change also changes the write limit. BaseRead polls, asks how
 * many bytes are waiting and passes at most that many to the async file base's read.
 */
#include "port/ZukComIO_win.h"

#include "platform/PlatformClock.h"
#include "platform/PlatformSerial.h"

#include <poll.h>
#include <unistd.h>

bool ZukComIO_win::Open(const char* name) { return OpenPort(name, 9600, 8, 0, 0, 0); }

// One byte on the line counts as ten bits, so baud / 10 + 1 stands for bytes per second. At 9600
// that gives 1000 / 961 + 1 = 2 ms a byte, so 100 bytes get 2000 + 200 = 2200 ms. A negative
// length counts as 0.
uint64_t ZukComIO_win::WriteTimeoutForBytes(int baud, int length) {
  int perByte = 1000 / (baud / 10 + 1) + 1;
  return 2000u + uint64_t(perByte) * uint64_t(length < 0 ? 0 : length);
}

uint64_t ZukComIO_win::DriverWriteTimeoutMs(int length) {
  return WriteTimeoutForBytes(baud_.load(), length);
}

bool ZukComIO_win::OpenPort(const char* name, int baud, int dataBits, int parity, int stopBits,
                            int flowControl) {
  ClearStateFlags();
  readErrorTolerance_.store(true);
  if (HasHandle()) return false;  // the owner closes before reopening
  char path[kDeviceNameSize];
  if (!name || !platform::SerialDevicePath(name, path, sizeof path)) return false;

  int fd = -1;
  // Up to three tries, with a 500 ms pause after each failure.
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    fd = platform::SerialOpen(path);
    if (fd < 0) platform::SleepMs(500);
  }
  if (fd < 0) return false;

  platform::SerialSettings settings{baud, dataBits, parity, stopBits, flowControl};
  if (!platform::SerialConfigure(fd, settings) || !platform::SerialPurge(fd)) {
    ::close(fd);
    return false;
  }
  if (!AttachHandle(fd)) return false;
  baud_.store(baud);
  SetOpened(true);
  // Opened is set before the thread starts. If the thread cannot start, the descriptor is closed
  // and the flag cleared again.
  if (!StartReadThread(1024)) {
    BaseClose();
    SetOpened(false);
    return false;
  }
  return IsOpened();
}

bool ZukComIO_win::SetBaudrate(int baud) {
  // The use holder keeps the descriptor from being shut while the speed is set. baud_ changes only
  // after the device accepts the rate.
  platform::DescriptorUse use(handle_);
  if (!use || !IsOpened()) return false;
  if (!platform::SerialSetSpeed(handle_.Fd(), baud)) return false;
  baud_.store(baud);
  return true;
}

int ZukComIO_win::BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) {
  int waiting;
  {
    platform::DescriptorUse use(handle_);
    if (!use) return 0;
    // Sleep in poll rather than spinning until data or a close arrive.
    int slice = timeoutMs < 100 ? int(timeoutMs) : 100;
    // A shutdown of the descriptor ends the wait with 0 bytes. The DescriptorUse scope ends before
    // the base read.
    if (handle_.WaitFor(POLLIN, slice) == platform::Descriptor::Wait::Shutdown) return 0;
    waiting = platform::SerialBytesWaiting(handle_.Fd());
  }
  // A failed query sets the error flag, after which Read refuses the port.
  if (waiting < 0) {
    SetErrorOccurred(true);
    return 0;
  }
  // Capped by what is waiting: with 5 waiting and room for 64, the base read is asked for 5.
  int n = waiting < length ? waiting : length;
  if (n <= 0) return 0;
  return AsyncFileIOBase_win::BaseRead(buffer, n, timeoutMs);
}
