#pragma once
#include "port/ZukUdpClientIO_win.h"

// The UDP endpoint of the configuration exchanges, whose printers may answer
// by broadcast. A socket bound to one local address hears no broadcasts on
// Linux, so a local address here chooses the interface instead: the socket
// is bound to every address at the local port and tied to the interface
// that holds the address. Without a local address it is the plain endpoint.
class ZukUdpBroadcastIO : public ZukUdpClientIO_win {
 public:
  using ZukUdpClientIO_win::OpenWithoutReader;
  bool OpenWithoutReader(const char* localAddress, int32_t localPort, const char* remoteAddress,
                         int32_t remotePort) override;
};
