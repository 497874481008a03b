#pragma once
#include "port/ZukThreadIO.h"

// The interface of the socket transports: binding and socket options. Its
// own operations fail; ZukSocketIO_win carries them out.
class ZukSocketIO : public virtual ZukThreadIO {
 public:
  // Binds to a dotted IPv4 address (null or empty: every local interface).
  virtual bool Bind(const char* address, uint16_t port);
  virtual bool Bind(const char16_t* address, uint16_t port);
  virtual bool SetLinger(bool on, int32_t seconds);
  virtual bool SetReuseAddress(bool on);
  virtual bool SetSendBufferSize(int32_t bytes);
  virtual bool SetReceiveBufferSize(int32_t bytes);
  // Time-outs of the following receives and sends; 0 means none.
  virtual bool SetReceiveTimeout(uint32_t timeoutMs);
  virtual bool SetSendTimeout(uint32_t timeoutMs);
};
