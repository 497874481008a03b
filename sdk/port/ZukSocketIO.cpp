/*
 * Gives the socket interface its default behaviour: every option setter and the narrow Bind fail.
 * The wide Bind converts the address to a multibyte copy and calls the virtual narrow Bind, so a
 * derived override does the work, then frees the copy.
 */
#include "port/ZukSocketIO.h"

#include "log/TextConversion.h"

#include <cstdlib>

bool ZukSocketIO::Bind(const char*, uint16_t) { return false; }

bool ZukSocketIO::Bind(const char16_t* address, uint16_t port) {
  char* narrow = ConvertToMultiByteString(address);
  bool ok = Bind(static_cast<const char*>(narrow), port);
  std::free(narrow);
  return ok;
}

bool ZukSocketIO::SetLinger(bool, int32_t) { return false; }
bool ZukSocketIO::SetReuseAddress(bool) { return false; }
bool ZukSocketIO::SetSendBufferSize(int32_t) { return false; }
bool ZukSocketIO::SetReceiveBufferSize(int32_t) { return false; }
bool ZukSocketIO::SetReceiveTimeout(uint32_t) { return false; }
bool ZukSocketIO::SetSendTimeout(uint32_t) { return false; }
