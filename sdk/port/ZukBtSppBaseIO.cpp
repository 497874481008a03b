/*
 * Each open clears the state flags and reports not opened. The connector open lets a ready
 * connector connect and finish with this transport, yet still returns false.
 */
#include "port/ZukBtSppBaseIO.h"

#include <cstring>

bool ZukBtSppBaseIO::Open(const char*, const char*) {
  ClearStateFlags();
  return IsOpened();
}

bool ZukBtSppBaseIO::OpenW(const char16_t*, const char16_t*) {
  ClearStateFlags();
  return IsOpened();
}

bool ZukBtSppBaseIO::OpenByConnector(ZukBtSppConnector* connector, int32_t value,
                                     uint8_t* address) {
  ClearStateFlags();
  if (connector && connector->IsReady()) {
    connector->Connect(value, this, address);
    connector->Finish();
  }
  return false;
}

// The scratch address starts zeroed, and each byte is sign-extended through int8_t, so 0x41
// becomes 65 and 0xFF becomes -1.
bool ZukBtSppBaseIO::OpenByConnector(ZukBtSppConnector* connector, int32_t value,
                                     int16_t (&address)[kAddressBytes]) {
  uint8_t scratch[kAddressBytes] = {};
  bool ok = OpenByConnector(connector, value, scratch);
  for (int i = 0; i < kAddressBytes; ++i) address[i] = int16_t(int8_t(scratch[i]));
  return ok;
}

// Adds the serial port service UUID and goes to the two-argument open, which reports not opened.
bool ZukBtSppBaseIO_win::Open(const char* address) {
  return Open(address, kSerialPortServiceUuid);
}
