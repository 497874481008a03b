/*
 * Opens a UDP port without its own reader and sets reuse, broadcast and both timeouts. It then
 * starts the caller's receive function on a detached thread and waits until the running count
 * matches the started count. Finish closes the port, raises stop and waits until every started
 * thread has finished.
 */
#include "netconfig/AnswerReceiver.h"

#include "platform/PlatformClock.h"
#include "port/StartDetachedThread.h"

bool AnswerReceiver::Start(ZukUdpClientIO_win& port, const char* localAddress, int32_t localPort,
                           const char* remoteAddress, int32_t remotePort,
                           uint32_t receiveTimeoutMs, uint32_t sendTimeoutMs,
                           void (*receive)(void*), void* argument) {
  if (!port.OpenWithoutReader(localAddress, localPort, remoteAddress, remotePort)) return false;
  port.SetReuseAddress(true);
  port.SetBroadcast(true);
  port.SetReceiveTimeout(receiveTimeoutMs);
  port.SetSendTimeout(sendTimeoutMs);
  stop.store(false);
  // The count is raised before the thread starts so that the waits compare against it, and it is
  // lowered again if the start fails.
  threadsStarted.fetch_add(1);
  if (!StartDetachedThread(receive, argument)) {
    threadsStarted.fetch_sub(1);
    port.Close();
    return false;
  }
  while (threadsRunning.load() != threadsStarted.load()) platform::SleepMs(1);
  return true;
}

void AnswerReceiver::Finish(ZukUdpClientIO_win& port) {
  port.Close();
  stop.store(true);
  while (threadsFinished.load() != threadsStarted.load()) platform::SleepMs(1);
}
