/*
 * Declares the TCP client transport, which joins the shared socket of ZukSocketIO_win with the TCP
 * client interface. It overrides each operation that the interface leaves failing. Its read thread
 * takes chunks of kReadChunk bytes, and an open by host alone uses the default port and connect
 * time.
 */
#pragma once
#include "port/ZukSocketIO_win.h"
#include "port/ZukTcpClientIO.h"

// The TCP client transport: one connection with a read thread.
class ZukTcpClientIO_win : public ZukSocketIO_win, public ZukTcpClientIO {
 public:
  ~ZukTcpClientIO_win() override { WaitThreadsEnded(); }

  static constexpr int32_t kDefaultPort = 9100;
  static constexpr int32_t kDefaultTimeoutMs = 5000;

  using ZukTcpClientIO::OpenW;
  // The host alone: port 9100, 5000 ms to connect.
  bool Open(const char* host) override;
  bool Open(const char* localAddress, const char* host, int32_t port, int32_t timeoutMs) override;
  void BaseClose() override;
  int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) override;
  int BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) override;
  int socket_send(const uint8_t* data, int length) override;
  int socket_recv(uint8_t* buffer, int size) override;
  bool SetKeepAlive(bool on) override;
  bool SetKeepAliveValues(uint32_t on, uint32_t idleMs, uint32_t intervalMs,
                          uint32_t count) override;
};
