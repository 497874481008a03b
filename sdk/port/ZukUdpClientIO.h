#pragma once
#include "port/ZukSocketIO.h"

// The UDP endpoint's interface. Its own opens reset the state flags and
// fail; the send and receive operations return -1 and the broadcast switch
// false until ZukUdpClientIO_win replaces them.
class ZukUdpClientIO : public virtual ZukSocketIO {
 public:
  static constexpr int32_t kDefaultRemotePort = 5100;

  using ZukIOBase::Open;
  using ZukIO::OpenW;
  // With a read thread; the remote host is an address or a name.
  virtual bool Open(const char* localAddress, int32_t localPort, const char* remoteHost,
                    int32_t remotePort);
  virtual bool OpenW(const char16_t* localAddress, int32_t localPort, const char16_t* remoteHost,
                     int32_t remotePort);
  // Without a read thread, for callers that receive on their own threads.
  // The remote address is taken as a dotted text only: any other text means
  // the limited broadcast address.
  virtual bool OpenWithoutReader(const char* localAddress, int32_t localPort,
                                 const char* remoteAddress, int32_t remotePort);
  virtual bool OpenWithoutReader(const char16_t* localAddress, int32_t localPort,
                                 const char16_t* remoteAddress, int32_t remotePort);
  // address in network byte order, port in host byte order.
  virtual int socket_sendto(const uint8_t* data, int length, uint32_t address, uint16_t port);
  // The sender's address and port, both in network byte order, go to the
  // outs that are given.
  virtual int socket_recvfrom(uint8_t* buffer, int size, uint32_t* fromAddress,
                              uint16_t* fromPort);
  virtual bool SetBroadcast(bool on);

  // Where every write goes: address in network byte order, port in host
  // byte order.
  uint32_t RemoteAddress() const { return remoteAddress_.load(); }
  uint16_t RemotePort() const { return remotePort_.load(); }

 protected:
  std::atomic<uint32_t> remoteAddress_{0};
  std::atomic<uint16_t> remotePort_{0};
};
