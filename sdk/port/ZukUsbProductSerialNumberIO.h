#pragma once
#include "port/ZukThreadIO.h"

// The interface of the USB transport that finds its printer by the
// device's product and serial-number strings. Its own opens reset the
// state flags and fail; ZukUsbProductSerialNumberIO_win replaces the open
// by name.
class ZukUsbProductSerialNumberIO : public virtual ZukThreadIO {
 public:
  using ZukIO::OpenW;
  // Splits "product/serial[,MI:n]" at the first '/' (interface 0 when the
  // part is absent) and calls the open of three values.
  bool Open(const char* name) override;
  virtual bool Open(const char* product, const char* serial, int32_t mi);
};
