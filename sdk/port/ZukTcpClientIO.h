#pragma once
#include "port/ZukSocketIO.h"

// The TCP client's interface. Its own opens reset the state flags and fail;
// the send and receive operations return -1 and the keep-alive setters
// false until ZukTcpClientIO_win replaces them.
class ZukTcpClientIO : public virtual ZukSocketIO {
 public:
  using ZukIOBase::Open;
  using ZukIO::OpenW;
  // Connects to host:port, from localAddress when one is given, waiting at
  // most timeoutMs for the connection.
  virtual bool Open(const char* localAddress, const char* host, int32_t port, int32_t timeoutMs);
  virtual bool OpenW(const char16_t* localAddress, const char16_t* host, int32_t port,
                     int32_t timeoutMs);
  virtual int socket_send(const uint8_t* data, int length);
  virtual int socket_recv(uint8_t* buffer, int size);
  virtual bool SetKeepAlive(bool on);
  // Keep-alive switched by the low byte of `on`, with its idle time and
  // probe interval; the probe count is accepted and not used.
  virtual bool SetKeepAliveValues(uint32_t on, uint32_t idleMs, uint32_t intervalMs,
                                  uint32_t count);

 protected:
  // A close first ends the sending direction and gives the printer this long
  // to close its side.
  const bool gracefulClose_ = true;
  const uint32_t closeWaitMs_ = 3000;
};
