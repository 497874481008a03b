/*
 * Opens the configuration endpoint, replacing a bind to one local address with a bind to all
 * addresses at the local port plus a tie to the interface holding that address.
 */
#include "netconfig/ZukUdpBroadcastIO.h"

#include "platform/PlatformSocketDevice.h"

bool ZukUdpBroadcastIO::OpenWithoutReader(const char* localAddress, int32_t localPort,
                                          const char* remoteAddress, int32_t remotePort) {
  if (!platform::NamesOneLocalAddress(localAddress))
    return ZukUdpClientIO_win::OpenWithoutReader(localAddress, localPort, remoteAddress,
                                                 remotePort);
  if (!ZukUdpClientIO_win::OpenWithoutReader(nullptr, localPort, remoteAddress, remotePort))
    return false;
  // An address no interface holds fails as its bind would have.
  if (platform::SocketBindToInterfaceOf(socket_, localAddress, nullptr)) return true;
  // Closing leaves no open socket behind a failed open.
  Close();
  return false;
}
