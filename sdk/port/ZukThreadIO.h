#pragma once
#include "port/ZukIO.h"
#include "port/ZukRingBuffer.h"

// A port with a detached read thread that feeds a 16384-byte ring.
class ZukThreadIO : public virtual ZukIO {
 public:
  static constexpr uint32_t kRingCapacity = 16384;

  ZukThreadIO();
  ~ZukThreadIO() override;

  void SkipAvailable() override;
  int ReadFromBuffer(uint8_t* buffer, int length, uint32_t timeoutMs) override;
  // Drops up to count buffered bytes.
  virtual void SkipBytes(uint32_t count);

  // Done by a threaded transport's open after it raised Opened. False when
  // the thread could not be started.
  bool StartReadThread(uint32_t chunkSize);
  // Raises the stop flag and waits until every read thread has ended; on the
  // read thread itself it does not wait (the loop ends when it returns).
  void StopReadThreads();
  // Raises the stop flag and waits for the read and closer threads. Every
  // concrete threaded transport calls it first in its destructor, so that
  // no thread still runs in an object whose parts are being destroyed.
  void WaitThreadsEnded();
  // Waits, on the whole-second clock, for the read thread to leave by
  // itself. False when it is still running (at once on the read thread).
  bool WaitReaderExit(uint32_t timeoutMs);
  bool IsReadThreadRunning() const { return readStarted_.load() != readEnded_.load(); }
  // True on this transport's read thread or closer thread.
  bool IsOwnThread() const;

  uint32_t ReadChunkSize() const { return chunkSize_.load(); }
  const ZukRingBuffer& Ring() const { return ring_; }

 private:
  static void ReadLoop(void* self);
  static void CloseOnReadError(void* self);
  void RunReadLoop();

  ZukRingBuffer ring_{kRingCapacity};
  std::atomic<uint32_t> readStarted_{0};
  std::atomic<uint32_t> readBegun_{0};
  std::atomic<uint32_t> readEnded_{0};
  std::atomic<bool> stop_{false};
  std::atomic<uint32_t> chunkSize_{64};
  std::atomic<uint32_t> closerRequested_{0};
  std::atomic<uint32_t> closerBegun_{0};
  std::atomic<uint32_t> closerDone_{0};
  std::atomic<uint64_t> readThreadId_{0};
  std::atomic<uint64_t> closerThreadId_{0};
};
