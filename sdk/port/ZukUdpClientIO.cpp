/*
 * Gives the UDP endpoint interface its defaults. Both wide opens convert the local and remote
 * texts through WithNarrowTexts, which frees the copies after the narrow overload has run; the
 * narrow opens here only clear the state flags.
 */
#include "port/ZukUdpClientIO.h"

#include "log/TextConversion.h"

#include <cstdlib>

namespace {

// Runs a narrow open with converted copies of the two texts.
template <typename Open>
bool WithNarrowTexts(const char16_t* a, const char16_t* b, Open open) {
  char* narrowA = ConvertToMultiByteString(a);
  char* narrowB = ConvertToMultiByteString(b);
  bool ok = open(narrowA, narrowB);
  std::free(narrowA);
  std::free(narrowB);
  return ok;
}

}  // namespace

bool ZukUdpClientIO::Open(const char*, int32_t, const char*, int32_t) {
  ClearStateFlags();
  return IsOpened();
}

bool ZukUdpClientIO::OpenW(const char16_t* localAddress, int32_t localPort,
                           const char16_t* remoteHost, int32_t remotePort) {
  // The ports are captured by reference and reach the narrow overload through a virtual call, so
  // on ZukUdpClientIO_win its own Open runs.
  return WithNarrowTexts(localAddress, remoteHost, [&](const char* local, const char* remote) {
    return Open(local, localPort, remote, remotePort);
  });
}

bool ZukUdpClientIO::OpenWithoutReader(const char*, int32_t, const char*, int32_t) {
  ClearStateFlags();
  return IsOpened();
}

bool ZukUdpClientIO::OpenWithoutReader(const char16_t* localAddress, int32_t localPort,
                                       const char16_t* remoteAddress, int32_t remotePort) {
  return WithNarrowTexts(localAddress, remoteAddress, [&](const char* local, const char* remote) {
    return OpenWithoutReader(local, localPort, remote, remotePort);
  });
}

int ZukUdpClientIO::socket_sendto(const uint8_t*, int, uint32_t, uint16_t) { return -1; }
int ZukUdpClientIO::socket_recvfrom(uint8_t*, int, uint32_t*, uint16_t*) { return -1; }
bool ZukUdpClientIO::SetBroadcast(bool) { return false; }
