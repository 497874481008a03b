/*
 * Runs one detached receive thread for each StartReceiving call, tracked by three counters.
 * started_ counts threads requested, running_ those that entered the loop, and finished_ those
 * that left it. StartReceiving waits for running_ to catch up, and WaitReceiversEnded for
 * finished_. The destructor stops and waits, so the handler is not freed while a thread still uses
 * it.
 */
#include "discovery/ZukIOUdpBroadcastHandler.h"

#include "platform/PlatformClock.h"
#include "port/StartDetachedThread.h"

#include <memory>

ZukIOUdpBroadcastHandler::~ZukIOUdpBroadcastHandler() {
  RaiseStop();
  WaitReceiversEnded();
}

void ZukIOUdpBroadcastHandler::WaitReceiversEnded() {
  while (finished_.load() != started_.load()) platform::SleepMs(1);
}

bool ZukIOUdpBroadcastHandler::StartReceiving() {
  // Counted before the thread exists so a concurrent wait cannot see finished equal to started too
  // early. The count is undone when the thread cannot start.
  started_.fetch_add(1);
  // Cleared so a handler stopped earlier can receive again.
  stop_.store(false);
  if (!StartDetachedThread(&ZukIOUdpBroadcastHandler::ReceiveLoop, this)) {
    started_.fetch_sub(1);
    return false;
  }
  while (running_.load() != started_.load()) platform::SleepMs(1);
  return true;
}

void ZukIOUdpBroadcastHandler::ReceiveLoop(void* self) {
  auto* h = static_cast<ZukIOUdpBroadcastHandler*>(self);
  h->running_.fetch_add(1);
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[4096]);
  // The loop ends on the stop flag or a closed socket. If the buffer could not be allocated, it
  // ends at once.
  while (buffer && h->udp.IsOpened() && !h->stop_.load()) {
    uint32_t address = 0;
    uint16_t port = 0;
    int n = h->udp.socket_recvfrom(buffer.get(), 4096, &address, &port);
    ZukUdpReceiveCallback callback = h->callback_.load();
    if (n > 0 && callback) {
      callback(buffer.get(), n, address, port, h->user_.load());
    } else if (n <= 0) {
      // A failed or timed-out receive sleeps 1 ms rather than spinning.
      platform::SleepMs(1);
    }
  }
  buffer.reset();
  // Counting finished is the thread's last use of the handler, so a waiter may free it after this.
  h->finished_.fetch_add(1);
}
