/*
 * Carries out the shared socket operations on a platform::Descriptor. The setters forward to the
 * platform socket layer, and the time-out setters also store the value that later sends and
 * receives wait with. BaseClose wakes and ends the reader before closing.
 */
#include "port/ZukSocketIO_win.h"

#include "log/DiagnosticLog.h"
#include "platform/PlatformSocket.h"

#include <cerrno>

ZukSocketIO_win::~ZukSocketIO_win() { WaitThreadsEnded(); }

int ZukSocketIO_win::ReceiveFailed(const char* call, int error) {
  // A time-out or a shutdown under way yields 0, which the read loop takes as no data and polls
  // again.
  if (error == ETIMEDOUT || error == ESHUTDOWN) return 0;
  DebugPrintf("%s failed with error: %d\n", call, error);
  SetErrorOccurred(true);
  return -1;
}

bool ZukSocketIO_win::CreateSocket(bool datagram) {
  return socket_.Attach(platform::SocketCreate(datagram));
}

bool ZukSocketIO_win::Bind(const char* address, uint16_t port) {
  return platform::SocketBind(socket_, address, port, nullptr);
}

bool ZukSocketIO_win::SetLinger(bool on, int32_t seconds) {
  // seconds is cut to 16 bits.
  return platform::SocketSetLinger(socket_, on, uint16_t(seconds), nullptr);
}

bool ZukSocketIO_win::SetReuseAddress(bool on) {
  return platform::SocketSetFlag(socket_, platform::SocketFlag::ReuseAddress, on, nullptr);
}

bool ZukSocketIO_win::SetSendBufferSize(int32_t bytes) {
  return platform::SocketSetBufferSize(socket_, false, bytes, nullptr);
}

bool ZukSocketIO_win::SetReceiveBufferSize(int32_t bytes) {
  return platform::SocketSetBufferSize(socket_, true, bytes, nullptr);
}

bool ZukSocketIO_win::SetReceiveTimeout(uint32_t timeoutMs) {
  if (!platform::SocketSetTimeout(socket_, true, timeoutMs, nullptr)) return false;
  // Stored only after the socket accepted it, so receives wait with the value the socket holds.
  receiveTimeoutMs_.store(timeoutMs);
  return true;
}

bool ZukSocketIO_win::SetSendTimeout(uint32_t timeoutMs) {
  if (!platform::SocketSetTimeout(socket_, false, timeoutMs, nullptr)) return false;
  sendTimeoutMs_.store(timeoutMs);
  return true;
}

void ZukSocketIO_win::BaseClose() {
  // Raised first so that the read loop leaves at its next check instead of reading again.
  SetReadCanceled(true);
  socket_.Shutdown(true);  // a reader waiting in a receive returns now
  StopReadThreads();
  if (HasSocket()) CloseSocket();
}
