#pragma once
#include "port/ZukUdpClientIO_win.h"

#include <atomic>
#include <cstdint>

// The receive side of a configuration exchange: one detached thread that
// listens on the exchange's endpoint while the caller keeps sending. They
// share only these flags and counters, which the caller polls every 1 ms.
struct AnswerReceiver {
  std::atomic<uint32_t> threadsStarted{0};
  std::atomic<uint32_t> threadsRunning{0};
  std::atomic<uint32_t> threadsFinished{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> cancel{false};

  // Opens the endpoint for broadcasts with the two time-outs, then starts
  // receive(argument) and waits until it runs. False, with the endpoint
  // closed, when either fails.
  bool Start(ZukUdpClientIO_win& port, const char* localAddress, int32_t localPort,
             const char* remoteAddress, int32_t remotePort, uint32_t receiveTimeoutMs,
             uint32_t sendTimeoutMs, void (*receive)(void*), void* argument);
  // Closes the endpoint, which wakes a receive in progress, and waits until
  // the receiver has left.
  void Finish(ZukUdpClientIO_win& port);

  // For the receiver: on entry, and as its very last touch of the state.
  void Entered() { threadsRunning.fetch_add(1); }
  void Left() { threadsFinished.fetch_add(1); }
  bool Listening(ZukUdpClientIO_win& port) const {
    return port.IsOpened() && !stop.load() && !cancel.load();
  }
};
