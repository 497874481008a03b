/*
 * Gives the TCP client interface its defaults. The wide OpenW converts both texts to multibyte
 * copies, runs the virtual narrow Open so that ZukTcpClientIO_win's connect does the work, and
 * frees the copies; the narrow Open here only clears the state flags.
 */
#include "port/ZukTcpClientIO.h"

#include "log/TextConversion.h"

#include <cstdlib>

bool ZukTcpClientIO::Open(const char*, const char*, int32_t, int32_t) {
  ClearStateFlags();
  return IsOpened();
}

bool ZukTcpClientIO::OpenW(const char16_t* localAddress, const char16_t* host, int32_t port,
                           int32_t timeoutMs) {
  char* local = ConvertToMultiByteString(localAddress);
  char* narrowHost = ConvertToMultiByteString(host);
  bool ok = Open(local, narrowHost, port, timeoutMs);
  std::free(local);
  std::free(narrowHost);
  return ok;
}

int ZukTcpClientIO::socket_send(const uint8_t*, int) { return -1; }
int ZukTcpClientIO::socket_recv(uint8_t*, int) { return -1; }
bool ZukTcpClientIO::SetKeepAlive(bool) { return false; }
bool ZukTcpClientIO::SetKeepAliveValues(uint32_t, uint32_t, uint32_t, uint32_t) { return false; }
