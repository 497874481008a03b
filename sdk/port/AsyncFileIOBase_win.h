#pragma once
#include "platform/PlatformDescriptor.h"
#include "port/ZukThreadIO.h"

// The base of every port opened as a device file (serial, USB printer,
// parallel): raw close, write and read on one non-blocking descriptor that
// give up on a time-out, on the application's cancel flags, or when the port
// is closed under them; and the per-port debug log.
class AsyncFileIOBase_win : public virtual ZukThreadIO {
 public:
  static constexpr unsigned kLogFieldSize = 261;

  ~AsyncFileIOBase_win() override;

  void BaseClose() override;
  int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) override;
  int BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) override;
  void SetLogFile(const char* directory) override;
  void WriteLog(const char* text) override;

  bool IsLogEnabled() const { return logEnabled_.load(); }
  const char* LogDirectory() const { return logDirectory_; }
  const char* LogFileName() const { return logFileName_; }

 protected:
  // Takes ownership of an opened descriptor.
  bool AttachHandle(int fd) { return handle_.Attach(fd); }
  bool HasHandle() const { return handle_.IsAttached(); }
  // A diagnostic to the debugger output and, when enabled, to the log.
  void Message(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The driver's own limit for a write of `length` bytes; none by default.
  virtual uint64_t DriverWriteTimeoutMs(int length);

  platform::Descriptor handle_;
  std::atomic<bool> readErrorTolerance_{false};

 private:
  std::atomic<bool> logEnabled_{false};
  char logDirectory_[kLogFieldSize] = {};
  char logFileName_[kLogFieldSize] = {};
};
