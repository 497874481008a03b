#pragma once
#include "port/ZukUdpClientIO_win.h"

#include <atomic>
#include <cstdint>

// sender address in network byte order, as the socket gives it.
using ZukUdpReceiveCallback = void (*)(const uint8_t* data, int length, uint32_t address,
                                       uint16_t port, void* user);

// One UDP endpoint of a discovery (one local address, one protocol) and the
// thread that receives its replies.
class ZukIOUdpBroadcastHandler {
 public:
  ZukIOUdpBroadcastHandler() = default;
  // Raises the stop flag and waits until the receive thread has ended.
  virtual ~ZukIOUdpBroadcastHandler();
  ZukIOUdpBroadcastHandler(const ZukIOUdpBroadcastHandler&) = delete;
  ZukIOUdpBroadcastHandler& operator=(const ZukIOUdpBroadcastHandler&) = delete;

  void SetReceiveCallback(ZukUdpReceiveCallback callback, void* user) {
    user_.store(user);
    callback_.store(callback);
  }
  // Starts the receive thread and returns once it runs; false when it
  // could not be started.
  bool StartReceiving();
  void RaiseStop() { stop_.store(true); }
  // Returns once every receive thread started has ended.
  void WaitReceiversEnded();

  ZukUdpClientIO_win udp;

 private:
  static void ReceiveLoop(void* self);

  std::atomic<uint32_t> started_{0};
  std::atomic<uint32_t> running_{0};
  std::atomic<uint32_t> finished_{0};
  std::atomic<bool> stop_{false};
  std::atomic<ZukUdpReceiveCallback> callback_{nullptr};
  std::atomic<void*> user_{nullptr};
};
