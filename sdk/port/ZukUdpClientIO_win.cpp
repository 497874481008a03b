/*
 * Opens a UDP socket and sends every write to one stored remote address and port. OpenSocket
 * creates the socket and may bind it, and SetRemote records the target. Open resolves a host and
 * starts a read thread, while OpenWithoutReader takes a dotted address and leaves receiving to the
 * caller.
 */
#include "port/ZukUdpClientIO_win.h"

#include "log/DiagnosticLog.h"
#include "platform/PlatformSocket.h"

bool ZukUdpClientIO_win::Open(const char* remoteHost) {
  return Open(nullptr, 0, remoteHost, kDefaultRemotePort);
}

bool ZukUdpClientIO_win::OpenSocket(const char* localAddress, int32_t localPort) {
  ClearStateFlags();
  if (HasSocket()) return false;  // the owner closes before reopening
  if (!CreateSocket(true)) return false;
  // Binds only when a local address or a port is given; otherwise the socket stays unbound.
  if (((localAddress && *localAddress) || localPort != 0) &&
      !Bind(localAddress, uint16_t(localPort))) {
    CloseSocket();
    return false;
  }
  return true;
}

void ZukUdpClientIO_win::SetRemote(uint32_t address, int32_t port) {
  remoteAddress_.store(address);
  remotePort_.store(uint16_t(port));
  // singleSender_ is false when platform::IsGroupAddress reports the remote as a group address, so
  // datagrams from any host are then kept.
  singleSender_.store(!platform::IsGroupAddress(address));
}

bool ZukUdpClientIO_win::Open(const char* localAddress, int32_t localPort, const char* remoteHost,
                              int32_t remotePort) {
  if (!OpenSocket(localAddress, localPort)) return false;
  // A host that does not resolve fails the open; it never becomes a
  // broadcast.
  uint32_t address = 0;
  if (!platform::ResolveHostIPv4(remoteHost, &address)) {
    CloseSocket();
    return false;
  }
  SetRemote(address, remotePort);
  SetReuseAddress(true);
  SetBroadcast(true);
  // Opened is raised before the thread starts because the read loop stops at once on a port that
  // is not open.
  SetOpened(true);
  if (!StartReadThread(kReadChunk)) {
    CloseSocket();
    SetOpened(false);
  }
  return IsOpened();
}

bool ZukUdpClientIO_win::OpenWithoutReader(const char* localAddress, int32_t localPort,
                                           const char* remoteAddress, int32_t remotePort) {
  if (!OpenSocket(localAddress, localPort)) return false;
  // No read thread starts here, so ReadFromBuffer yields no bytes; callers receive through
  // socket_recvfrom.
  SetRemote(platform::DottedAddressOrBroadcast(remoteAddress), remotePort);
  SetOpened(true);
  return IsOpened();
}

int ZukUdpClientIO_win::BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) {
  if (length < 0 || (!data && length > 0)) return -1;
  if (!SetSendTimeout(timeoutMs)) return -1;
  return socket_sendto(data, length, remoteAddress_.load(), remotePort_.load());
}

int ZukUdpClientIO_win::BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) {
  if (length < 0 || (!buffer && length > 0)) return -1;
  if (!SetReceiveTimeout(timeoutMs)) return IsClosing() ? 0 : -1;
  uint32_t from = 0;
  // The port out is not needed; only the sender's address is checked below.
  int n = socket_recvfrom(buffer, length, &from, nullptr);
  // When the remote is one host, nobody else may speak for the printer.
  if (n > 0 && singleSender_.load() && from != remoteAddress_.load()) return 0;
  return n;
}

int ZukUdpClientIO_win::socket_sendto(const uint8_t* data, int length, uint32_t address,
                                      uint16_t port) {
  if (length < 0 || (!data && length > 0)) return -1;
  int error = 0;
  long n = platform::SocketSendTo(socket_, data, size_t(length), address, port,
                                  sendTimeoutMs_.load(), &error);
  if (n < 0) {
    DebugPrintf("ZukUdpClientIO_win socket_sendto: sendto failed with error: %d\n", error);
    return -1;
  }
  return int(n);
}

int ZukUdpClientIO_win::socket_recvfrom(uint8_t* buffer, int size, uint32_t* fromAddress,
                                        uint16_t* fromPort) {
  if (size < 0 || (!buffer && size > 0)) return -1;
  int error = 0;
  long n = platform::SocketReceive(socket_, buffer, size_t(size), receiveTimeoutMs_.load(),
                                   fromAddress, fromPort, &error);
  // A result of 0, an empty datagram, is passed on as 0; unlike TCP, it does not mark the input
  // closed.
  if (n >= 0) return int(n);
  return ReceiveFailed("ZukUdpClientIO_win socket_recvfrom: recvfrom", error);
}

bool ZukUdpClientIO_win::SetBroadcast(bool on) {
  return platform::SocketSetFlag(socket_, platform::SocketFlag::Broadcast, on, nullptr);
}
