#include "port/UsbPrinterDeviceIO.h"

#include "platform/PlatformDevice.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool UsbPrinterDeviceIO::OpenDevice(const char* path) {
  if (HasHandle()) return false;  // the owner closes before reopening
  int fd = platform::CharDeviceOpen(path);
  return fd >= 0 && OpenDescriptor(fd);
}

bool UsbPrinterDeviceIO::OpenDescriptor(int fd) {
  if (!AttachHandle(fd)) return false;
  SetOpened(true);
  if (!StartReadThread(kReadChunk)) {
    AsyncFileIOBase_win::BaseClose();
    SetOpened(false);
  }
  return IsOpened();
}

void UsbPrinterDeviceIO::BaseClose() {
  {
    // usblp reports the node writable once its last transfer is done.
    platform::DescriptorUse use(handle_);
    if (use) handle_.WaitFor(POLLOUT, kDrainLimitMs);
  }
  AsyncFileIOBase_win::BaseClose();
}

int UsbPrinterDeviceIO::BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) {
  if (buffer && length > 0) {
    platform::DescriptorUse use(handle_);
    if (use) {
      ssize_t n = ::read(handle_.Fd(), buffer, size_t(length));
      if (n > 0) return int(n);
      if (n < 0 && errno == EINVAL) {
        // No input channel: nothing will ever be read, but the printer
        // still takes what is written.
        SetInputClosed(true);
        return 0;
      }
    }
  }
  return AsyncFileIOBase_win::BaseRead(buffer, length, timeoutMs);
}
