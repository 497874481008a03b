#pragma once
#include "port/UsbPrinterDeviceIO.h"
#include "port/ZukUsbBaseOnVidPidIO.h"

namespace platform {
struct UsbPrinterInterface;
}

// The USB transport that opens the first present printer interface with
// the given ids.
class ZukUsbBaseOnVidPidIO_win : public UsbPrinterDeviceIO, public ZukUsbBaseOnVidPidIO {
 public:
  static constexpr unsigned kPathSize = 300;

  ~ZukUsbBaseOnVidPidIO_win() override { WaitThreadsEnded(); }

  using ZukUsbBaseOnVidPidIO::Open;
  using ZukUsbBaseOnVidPidIO::OpenByVidPid;
  bool OpenByVidPid(int32_t vid, int32_t pid, int32_t mi) override;

  // The device path of the last successful open; empty before.
  const char* ResolvedPath() const { return resolvedPath_; }

 private:
  char resolvedPath_[kPathSize] = {};
};

// Whether the interface has these ids: the low 16 bits of vid and pid and,
// when mi >= 0, that interface number of a composite device.
bool UsbInterfaceHasIds(const platform::UsbPrinterInterface& p, int32_t vid, int32_t pid,
                        int32_t mi);

// The device path of the first present printer interface with these ids,
// at most size - 1 characters; false when there is none.
bool FindUsbPrinterPathByVidPid(int32_t vid, int32_t pid, int32_t mi, char* out, unsigned size);
