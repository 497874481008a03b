#pragma once
#include "port/ZukSocketIO_win.h"
#include "port/ZukUdpClientIO.h"

// The UDP transport: the device channel (with a read thread) and the
// endpoint of discovery and broadcast configuration (without one).
class ZukUdpClientIO_win : public ZukSocketIO_win, public ZukUdpClientIO {
 public:
  ~ZukUdpClientIO_win() override { WaitThreadsEnded(); }

  using ZukUdpClientIO::OpenW;
  using ZukUdpClientIO::OpenWithoutReader;
  // The remote host alone: remote port 5100, no bind.
  bool Open(const char* remoteHost) override;
  bool Open(const char* localAddress, int32_t localPort, const char* remoteHost,
            int32_t remotePort) override;
  bool OpenWithoutReader(const char* localAddress, int32_t localPort, const char* remoteAddress,
                         int32_t remotePort) override;
  int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) override;
  int BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) override;
  int socket_sendto(const uint8_t* data, int length, uint32_t address, uint16_t port) override;
  int socket_recvfrom(uint8_t* buffer, int size, uint32_t* fromAddress,
                      uint16_t* fromPort) override;
  bool SetBroadcast(bool on) override;

  // True when the remote is one host, whose datagrams alone are read.
  bool FiltersSenders() const { return singleSender_.load(); }

 private:
  // Steps shared by both opens: reset, create, bind when asked.
  bool OpenSocket(const char* localAddress, int32_t localPort);
  void SetRemote(uint32_t address, int32_t port);

  std::atomic<bool> singleSender_{false};
};
