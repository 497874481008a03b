#pragma once
#include "port/AsyncFileIOBase_win.h"

// What the three USB transports share: a usblp device node opened
// exclusively and read in 64-byte chunks. A printer without an input
// channel (usblp answers reads with EINVAL) keeps its port writable with
// the input closed. A close first waits, for a bounded time, until the
// device has taken what was written: usblp drops a transfer still in flight
// when its node is closed.
class UsbPrinterDeviceIO : public AsyncFileIOBase_win {
 public:
  static constexpr uint32_t kReadChunk = 64;
  static constexpr int kDrainLimitMs = 3000;

  ~UsbPrinterDeviceIO() override { WaitThreadsEnded(); }

  void BaseClose() override;
  int BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) override;

 protected:
  // Opens the device node and starts the reader; IsOpened.
  bool OpenDevice(const char* path);
  // Takes an opened descriptor as the device and starts the reader.
  bool OpenDescriptor(int fd);
};
