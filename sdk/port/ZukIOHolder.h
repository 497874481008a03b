/*
 * Declares the holder, which forwards each I/O call to a port kept in one atomic pointer, and
 * ZukPrinter, a holder that also keeps the write time-out in milliseconds for its commands.
 */
#pragma once
#include "port/ZukIO.h"

// Forwards every I/O operation to a port it does not own; failure values
// when it holds none.
class ZukIOHolder {
 public:
  ZukIOHolder() = default;
  virtual ~ZukIOHolder() = default;

  // Replaces the port without closing or deleting the previous one, so the caller keeps each port
  // alive while a call may still use it.
  virtual void SetIO(ZukIO* io) { io_.store(io); }
  // Every forwarder calls this, so a subclass may override it to choose the port.
  virtual ZukIO* GetIO() { return io_.load(); }

  virtual bool Open(const char* name);
  virtual bool OpenW(const char16_t* name);
  virtual bool IsOpened();
  virtual bool IsInputClosed();
  virtual void Close();
  // Straight to the transport: no state check, no filter.
  virtual int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs);
  virtual int ReadFromBuffer(uint8_t* buffer, int length, uint32_t timeoutMs);
  virtual void SkipAvailable();
  virtual void Flush();
  virtual int Write(const uint8_t* data, int length, uint32_t timeoutMs);
  virtual int ReadWithTimeout(uint8_t* buffer, int length, uint32_t timeoutMs);
  virtual int ReadUntilByte(uint8_t* buffer, int capacity, uint32_t timeoutMs, uint8_t terminator);
  virtual int ReadUntilPattern(uint8_t* buffer, int capacity, uint32_t timeoutMs,
                               const uint8_t* pattern, int patternLength, bool* found);
  virtual int ReadAll(uint8_t* buffer, int length, uint32_t timeoutMs);
  virtual int WriteAll(const uint8_t* data, int length, uint32_t timeoutMs);
  virtual int WriteAndReadByte(const uint8_t* data, int length, uint32_t timeoutMs);
  virtual int WriteAndRead(const uint8_t* data, int length, uint8_t* answer, int answerLength,
                           uint32_t timeoutMs);
  virtual void SetReceivedCallback(ZukDataCallback callback, void* user);
  virtual void SetWrittenCallback(ZukDataCallback callback, void* user);
  virtual void SetClosedCallback(ZukClosedCallback callback, void* user);

 private:
  // Loaded once per forwarded call.
  std::atomic<ZukIO*> io_{nullptr};
};

// A holder that prints: adds the write time-out its commands pass to Write.
class ZukPrinter : public ZukIOHolder {
 public:
  // The default of 600000 ms is ten minutes.
  explicit ZukPrinter(uint32_t writeTimeoutMs = 600000) : writeTimeout_(writeTimeoutMs) {}
  uint32_t WriteTimeout() const { return writeTimeout_.load(); }
  void SetWriteTimeout(uint32_t ms) { writeTimeout_.store(ms); }

 private:
  // Atomic, so the time-out can change on one thread while another reads it.
  std::atomic<uint32_t> writeTimeout_;
};
