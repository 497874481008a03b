#pragma once
#include "port/UsbPrinterDeviceIO.h"
#include "port/ZukUsbProductSerialNumberIO.h"

#include <string>
#include <vector>

// The USB transport that opens the printer whose product and serial-number
// strings a name gives: "product\serial", followed by ",MI:nn" for an
// interface of a composite device.
class ZukUsbProductSerialNumberIO_win : public UsbPrinterDeviceIO,
                                        public ZukUsbProductSerialNumberIO {
 public:
  static constexpr unsigned kPathSize = 300;

  ~ZukUsbProductSerialNumberIO_win() override { WaitThreadsEnded(); }

  using ZukUsbProductSerialNumberIO::Open;
  // The printer the name describes; a name that describes none is opened
  // as a device path.
  bool Open(const char* name) override;

  // The device path of the last successful open by strings; empty before
  // and when the name itself was opened.
  const char* ResolvedPath() const { return resolvedPath_; }

  // The device paths the name describes, best first: the interfaces whose
  // "product\serial[,MI:nn]" equals the name or, when none does, those
  // whose product, never empty, begins the name.
  static std::vector<std::string> MatchingPaths(const char* name);

 private:
  char resolvedPath_[kPathSize] = {};
};
