#pragma once
#include "port/ZukIO.h"

#include <cstdio>
#include <mutex>

// Writes the command stream into a file. Write only: reads are refused and
// no read thread runs. Every write goes straight through to the file, so a
// write reports only bytes the file took (a full disk gives -1 at once, not
// at some later flush). Writes, flushes and the close may come from
// different threads: one lock guards the stream.
class ZukFileIO : public virtual ZukIO {
 public:
  ~ZukFileIO() override;

  using ZukIO::OpenW;
  // Creates or truncates the file.
  bool Open(const char* path) override;
  // Opens or creates the file and writes after what it holds.
  virtual bool OpenAppend(const char* path);
  virtual bool OpenAppend(const char16_t* path);

  void BaseClose() override;
  void Flush() override;
  int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) override;

 private:
  bool OpenStream(const char* path, bool append);

  std::mutex mutex_;
  std::FILE* stream_ = nullptr;  // under mutex_
};
