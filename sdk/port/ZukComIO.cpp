/*
 * Both opens end in OpenPort, which here only clears the state flags and reports not opened. The
 * rate setter fails and the CTS query answers -1.
 */
#include "port/ZukComIO.h"

#include "log/TextConversion.h"

#include <cstdlib>

bool ZukComIO::Open(const char* name, int baud, int dataBits, int parity, int stopBits,
                    int flowControl) {
  return OpenPort(name, baud, dataBits, parity, stopBits, flowControl);
}

bool ZukComIO::OpenW(const char16_t* name, int baud, int dataBits, int parity, int stopBits,
                     int flowControl) {
  // A failed conversion opens with an empty name instead of null, and the narrow copy is freed
  // either way.
  char* narrow = ConvertToMultiByteString(name);
  bool ok = OpenPort(narrow ? narrow : "", baud, dataBits, parity, stopBits, flowControl);
  std::free(narrow);
  return ok;
}

bool ZukComIO::OpenPort(const char*, int, int, int, int, int) {
  ClearStateFlags();
  return IsOpened();
}

bool ZukComIO::SetBaudrate(int) { return false; }

int ZukComIO::GetFlowControlCTSSignal() { return -1; }
