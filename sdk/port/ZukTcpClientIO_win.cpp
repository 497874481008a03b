/*
 * Connects one TCP socket, runs a read thread on it and takes it down gently. Writes and reads
 * first set the socket's time-out, then call socket_send or socket_recv, which wait with the
 * stored value. BaseClose ends the sending side and lets the printer close before
 * ZukSocketIO_win::BaseClose.
 */
#include "port/ZukTcpClientIO_win.h"

#include "log/DiagnosticLog.h"
#include "platform/PlatformSocket.h"

bool ZukTcpClientIO_win::Open(const char* host) {
  return Open(nullptr, host, kDefaultPort, kDefaultTimeoutMs);
}

bool ZukTcpClientIO_win::Open(const char* localAddress, const char* host, int32_t port,
                              int32_t timeoutMs) {
  ClearStateFlags();
  if (HasSocket()) return false;  // the owner closes before reopening
  if (!CreateSocket(false)) return false;
  // Each step below runs only while the socket exists. CloseSocket on a failure clears it, so the
  // first failure skips the rest and the open returns false. Port 0 lets the system pick the local
  // port.
  if (localAddress && *localAddress && !Bind(localAddress, 0)) CloseSocket();
  // A host that does not resolve fails here rather than at the connect.
  uint32_t address = 0;
  if (HasSocket() && !platform::ResolveHostIPv4(host, &address)) CloseSocket();
  // port is cut to 16 bits: 65537 becomes 1.
  if (HasSocket() &&
      !platform::SocketConnect(socket_, address, uint16_t(port), timeoutMs, nullptr))
    CloseSocket();
  // Opened is raised before the thread starts because the read loop ends at once on a port that is
  // not open.
  if (HasSocket()) SetOpened(true);
  if (IsOpened() && !StartReadThread(kReadChunk)) {
    CloseSocket();
    SetOpened(false);
  }
  return IsOpened();
}

void ZukTcpClientIO_win::BaseClose() {
  if (gracefulClose_) {
    int error = 0;
    // The reader leaves once its receive returns 0 after the printer closes its side;
    // WaitReaderExit waits up to 3000 ms for that. On the read thread it returns false at once, so
    // the socket is closed there.
    if (!platform::SocketShutdownSend(socket_, &error)) {
      DebugPrintf("ZukTcpClientIO_win BaseClose: shutdown failed with error: %d\n", error);
    } else if (!WaitReaderExit(closeWaitMs_)) {
      // The printer kept its side open: the reader leaves once the socket
      // is gone.
      DebugPrintf("ZukTcpClientIO_win BaseClose: force closesocket\n");
      CloseSocket();
    }
  }
  ZukSocketIO_win::BaseClose();
}

int ZukTcpClientIO_win::BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) {
  if (length < 0 || (!data && length > 0)) return -1;
  if (!SetSendTimeout(timeoutMs)) return -1;
  return socket_send(data, length);
}

int ZukTcpClientIO_win::BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) {
  if (length < 0 || (!buffer && length > 0)) return -1;
  // Setting the time-out fails on a socket being taken down; that case reads as 0, no data, rather
  // than an error.
  if (!SetReceiveTimeout(timeoutMs)) return IsClosing() ? 0 : -1;
  return socket_recv(buffer, length);
}

int ZukTcpClientIO_win::socket_send(const uint8_t* data, int length) {
  if (length < 0 || (!data && length > 0)) return -1;
  int error = 0;
  long n = platform::SocketSend(socket_, data, size_t(length), sendTimeoutMs_.load(), &error);
  if (n < 0) {
    DebugPrintf("ZukTcpClientIO_win socket_send: send failed with error: %d\n", error);
    return -1;
  }
  return int(n);
}

int ZukTcpClientIO_win::socket_recv(uint8_t* buffer, int size) {
  if (size < 0 || (!buffer && size > 0)) return -1;
  if (size == 0) return 0;  // an empty receive would read as the peer's close
  int error = 0;
  long n = platform::SocketReceive(socket_, buffer, size_t(size), receiveTimeoutMs_.load(),
                                   nullptr, nullptr, &error);
  if (n > 0) return int(n);
  if (n == 0) {
    DebugPrintf("socket recv 0. connection closed.\r\n");
    // Marking the input closed ends the read loop and makes ReadFromBuffer return -1.
    SetInputClosed(true);
    return 0;
  }
  return ReceiveFailed("ZukTcpClientIO_win socket_recv: recv", error);
}

bool ZukTcpClientIO_win::SetKeepAlive(bool on) {
  return platform::SocketSetFlag(socket_, platform::SocketFlag::KeepAlive, on, nullptr);
}

bool ZukTcpClientIO_win::SetKeepAliveValues(uint32_t on, uint32_t idleMs, uint32_t intervalMs,
                                            uint32_t) {
  // Only the low byte of on counts: 0x100 switches keep-alive off, and 0x01 switches it on.
  return platform::SocketSetKeepAliveValues(socket_, (on & 0xFF) != 0, idleMs, intervalMs,
                                            nullptr);
}
