/*
 * Runs a detached read thread that pulls bytes through Read into a ring buffer, which
 * ReadFromBuffer drains. Start, begin and end counters, not thread handles, tell whether a reader
 * runs. When a read error is flagged, the loop starts a second detached thread that calls Close,
 * tracked by counters of its own, so WaitThreadsEnded waits for both.
 */
#include "port/ZukThreadIO.h"

#include "platform/PlatformClock.h"
#include "platform/PlatformThread.h"
#include "port/StartDetachedThread.h"

ZukThreadIO::ZukThreadIO() = default;

ZukThreadIO::~ZukThreadIO() { WaitThreadsEnded(); }

void ZukThreadIO::WaitThreadsEnded() {
  stop_.store(true);
  while (readStarted_.load() != readEnded_.load() || closerRequested_.load() != closerDone_.load())
    platform::SleepMs(1);
}

bool ZukThreadIO::IsOwnThread() const {
  uint64_t me = platform::CurrentThreadId();
  return readThreadId_.load() == me || closerThreadId_.load() == me;
}

bool ZukThreadIO::StartReadThread(uint32_t chunkSize) {
  chunkSize_.store(chunkSize);
  readStarted_.fetch_add(1);
  stop_.store(false);
  if (!StartDetachedThread(&ZukThreadIO::ReadLoop, this)) {
    readStarted_.fetch_sub(1);
    return false;
  }
  while (readBegun_.load() != readStarted_.load()) platform::SleepMs(1);
  return true;
}

void ZukThreadIO::StopReadThreads() {
  stop_.store(true);
  // On the read thread itself this wait would never end, because the end count rises only when
  // this loop returns.
  if (readThreadId_.load() == platform::CurrentThreadId()) return;
  while (readStarted_.load() != readEnded_.load()) platform::SleepMs(1);
}

bool ZukThreadIO::WaitReaderExit(uint32_t timeoutMs) {
  if (readThreadId_.load() == platform::CurrentThreadId()) return false;
  WholeSecondTimeout timeout(timeoutMs);
  while (IsReadThreadRunning()) {
    if (timeout.Expired()) return false;
    platform::SleepMs(1);
  }
  return true;
}

void ZukThreadIO::ReadLoop(void* self) { static_cast<ZukThreadIO*>(self)->RunReadLoop(); }

void ZukThreadIO::RunReadLoop() {
  readThreadId_.store(platform::CurrentThreadId());
  readBegun_.fetch_add(1);
  uint8_t chunk[1024];
  while (!stop_.load()) {
    if (!IsOpened()) break;
    if (IsErrorOccurred()) {
      closerRequested_.fetch_add(1);
      // Close runs on its own thread. The loop waits only until that thread has begun, so the
      // closer counts are already raised when the loop's end is counted, and then it leaves.
      if (!StartDetachedThread(&ZukThreadIO::CloseOnReadError, this)) {
        closerRequested_.fetch_sub(1);
        break;
      }
      while (closerBegun_.load() != closerRequested_.load()) platform::SleepMs(1);
      break;
    }
    if (IsInputClosed() || IsReadCanceled()) break;
    uint32_t want = chunkSize_.load();
    // A chunk size of 4096 reads 1024 bytes at a time, the size of chunk.
    if (want > sizeof chunk) want = sizeof chunk;
    int n = Read(chunk, int(want), 100);
    if (n > 0) {
      for (int i = 0; i < n; ++i) {
        if (!IsOpened() || IsErrorOccurred() || IsInputClosed() || IsReadCanceled()) break;
        if (ring_.IsFull()) break;  // the rest of the chunk is dropped
        ring_.Push(chunk[i]);
      }
    } else if (n == 0) {
      // Nothing arrived. A negative result loops as well, and the next pass checks the error and
      // closed flags.
      platform::SleepMs(1);
    }
  }
  readThreadId_.store(0);
  readEnded_.fetch_add(1);
}

void ZukThreadIO::CloseOnReadError(void* self) {
  auto* io = static_cast<ZukThreadIO*>(self);
  io->closerThreadId_.store(platform::CurrentThreadId());
  io->closerBegun_.fetch_add(1);
  io->Close();
  io->closerThreadId_.store(0);
  io->closerDone_.fetch_add(1);
}

int ZukThreadIO::ReadFromBuffer(uint8_t* buffer, int length, uint32_t timeoutMs) {
  if (length < 0 || (!buffer && length > 0)) return -1;
  WholeSecondTimeout timeout(timeoutMs);
  int count = 0;
  if (stop_.load()) return 0;
  for (;;) {
    // No reader is running, so nothing more can arrive.
    if (readStarted_.load() == readEnded_.load()) return -1;
    if (!IsOpened() || IsErrorOccurred() || IsInputClosed() || IsReadCanceled()) return -1;
    if (timeout.Expired() || count == length) return count;
    if (ring_.IsEmpty())
      platform::SleepMs(1);
    else
      buffer[count++] = ring_.Pop();
    if (stop_.load()) return count;
  }
}

void ZukThreadIO::SkipAvailable() {
  while (!ring_.IsEmpty()) ring_.Pop();
}

void ZukThreadIO::SkipBytes(uint32_t count) {
  // With 4 bytes buffered, SkipBytes(10) drops those 4 and stops.
  for (uint32_t i = 0; i < count && !ring_.IsEmpty(); ++i) ring_.Pop();
}
