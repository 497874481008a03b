#pragma once
// Loopback TCP and UDP peers that the transport tests start.
#include "EventRecorder.h"
#include "TestSupport.h"
#include "slipforge.h"

#include <string>

namespace porttest {

using testsupport::Bytes;

// Bytes with every value 0..255 in a repeating, position-dependent order.
Bytes Pattern(size_t n, uint8_t seed = 0);

// The bytes' address, never null (an empty vector's data() may be null,
// which the exported write refuses).
const uint8_t* DataOf(const Bytes& b);

// An owned descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release();
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Reads exactly n bytes unless the peer closes or the time runs out.
Bytes ReadBytes(int fd, size_t n, int timeoutMs = 5000);
// True when the peer ended the stream (read returns 0) within the time.
bool ReadsEndOfStream(int fd, int timeoutMs = 5000);
bool WriteBytes(int fd, const Bytes& bytes);
// Closes the connection with a reset instead of an orderly close.
void ResetConnection(Fd& fd);

// A TCP listener on 127.0.0.1 at a port the system chose.
class TcpListener {
 public:
  explicit TcpListener(int backlog = 8, uint16_t port = 0);
  uint16_t Port() const { return port_; }
  bool ok() const { return bool(fd_); }
  // The next connection, or an empty Fd after timeoutMs.
  Fd Accept(int timeoutMs = 5000);
  int fd() const { return fd_.get(); }

 private:
  Fd fd_;
  uint16_t port_ = 0;
};

// A port on 127.0.0.1 where nobody listens (bound, then released).
uint16_t UnusedTcpPort();

// A UDP socket bound to an address of the loopback range.
class UdpPeer {
 public:
  explicit UdpPeer(const char* address = "127.0.0.1", uint16_t port = 0);
  bool ok() const { return bool(fd_); }
  uint16_t Port() const { return port_; }
  bool SendTo(const char* address, uint16_t port, const Bytes& data);
  // One datagram; false after timeoutMs. Sender's port in host order.
  bool Receive(Bytes* data, std::string* fromAddress, uint16_t* fromPort, int timeoutMs = 5000);

 private:
  Fd fd_;
  uint16_t port_ = 0;
};

// The events of a kind for a handle (null for open-failed) with that name.
size_t CountNamed(const testsupport::EventRecorder& events, const std::string& kind,
                  LyrHandle handle, const std::string& name);

}  // namespace porttest
