#pragma once
#include "port/ZukIOBase.h"

// Whole-second time-out: gives up at the first check at which more than
// ceil(t / 1000) calendar seconds have passed since the start.
class WholeSecondTimeout {
 public:
  explicit WholeSecondTimeout(uint32_t timeoutMs);
  bool Expired() const;

 private:
  int64_t start_;
  int64_t limit_;
};

// Read-until, read-all, write-all and write-and-read on top of ZukIOBase.
class ZukIO : public virtual ZukIOBase {
 public:
  using ZukIOBase::Open;
  virtual bool OpenW(const char16_t* name);
  virtual int ReadUntilByte(uint8_t* buffer, int capacity, uint32_t timeoutMs, uint8_t terminator);
  virtual int ReadUntilPattern(uint8_t* buffer, int capacity, uint32_t timeoutMs,
                               const uint8_t* pattern, int patternLength, bool* found);
  virtual int ReadAll(uint8_t* buffer, int length, uint32_t timeoutMs);
  virtual int WriteAll(const uint8_t* data, int length, uint32_t timeoutMs);
  virtual int WriteAndReadByte(const uint8_t* data, int length, uint32_t timeoutMs);
  virtual int WriteAndRead(const uint8_t* data, int length, uint8_t* answer, int answerLength,
                           uint32_t timeoutMs);
  virtual void SetLogFile(const char* directory);
  virtual void WriteLog(const char* text);

  static constexpr int kWriteAllChunk = 65536;
};
