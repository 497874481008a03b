#pragma once
#include "platform/PlatformDescriptor.h"
#include "port/ZukSocketIO.h"

// The socket that the TCP and UDP transports share: its options and its
// close. The socket is non-blocking; receives and sends wait through the
// shared descriptor for the time-out last set, so a close wakes them.
class ZukSocketIO_win : public virtual ZukSocketIO {
 public:
  ~ZukSocketIO_win() override;

  using ZukSocketIO::Bind;
  bool Bind(const char* address, uint16_t port) override;
  bool SetLinger(bool on, int32_t seconds) override;
  bool SetReuseAddress(bool on) override;
  bool SetSendBufferSize(int32_t bytes) override;
  bool SetReceiveBufferSize(int32_t bytes) override;
  bool SetReceiveTimeout(uint32_t timeoutMs) override;
  bool SetSendTimeout(uint32_t timeoutMs) override;

  // Stops the reader and closes the socket.
  void BaseClose() override;

  bool HasSocket() const { return socket_.IsAttached(); }
  // The system socket, -1 when closed (for inspection; the transport owns it).
  int SocketFd() const { return socket_.Fd(); }

 protected:
  static constexpr uint32_t kReadChunk = 1024;

  bool CreateSocket(bool datagram);
  // Wakes every thread waiting on the socket, then closes it once none
  // uses it any more.
  void CloseSocket() { socket_.Close(true); }
  // True while a close is taking the socket down.
  bool IsClosing() const { return socket_.IsShutdown(); }
  // A receive that failed with error: 0 for a time-out or a close under
  // way, which are no read errors; otherwise the error is reported as
  // "<call> failed with error: <error>", the error flag raised, and -1.
  int ReceiveFailed(const char* call, int error);

  platform::Descriptor socket_;
  std::atomic<uint32_t> receiveTimeoutMs_{0};
  std::atomic<uint32_t> sendTimeoutMs_{0};
};
