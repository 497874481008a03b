#pragma once
#include "port/UsbPrinterDeviceIO.h"
#include "port/ZukUsbIO.h"

// The USB printer transport opened by device path (/dev/usb/lpN).
class ZukUsbIO_win : public UsbPrinterDeviceIO, public ZukUsbIO {
 public:
  ~ZukUsbIO_win() override { WaitThreadsEnded(); }

  using ZukIO::OpenW;
  // Opens the character device at path.
  bool Open(const char* path) override;
};
