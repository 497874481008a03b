#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

class ZukFilter;

// Callback results are not used.
using ZukDataCallback = int (*)(const uint8_t* data, int length, void* user);
using ZukClosedCallback = int (*)(void* user);

// The root of every port: callbacks, state flags, the close guard, the write
// filter, and the raw and the state-guarded read and write operations.
class ZukIOBase {
 public:
  ZukIOBase() = default;
  virtual ~ZukIOBase() = default;
  ZukIOBase(const ZukIOBase&) = delete;
  ZukIOBase& operator=(const ZukIOBase&) = delete;

  virtual void SetReceivedCallback(ZukDataCallback callback, void* user);
  virtual void SetWrittenCallback(ZukDataCallback callback, void* user);
  virtual void SetClosedCallback(ZukClosedCallback callback, void* user);
  virtual void SetFilter(ZukFilter* filter);
  virtual ZukFilter* GetFilter();

  // Clears the six flags and reports IsOpened; transports that open by a
  // single name override it.
  virtual bool Open(const char* name);

  virtual bool IsOpened();
  virtual void SetOpened(bool value);
  virtual bool IsInputClosed();
  virtual void SetInputClosed(bool value);
  virtual bool IsOutputClosed();
  virtual void SetOutputClosed(bool value);
  virtual bool IsErrorOccurred();
  virtual void SetErrorOccurred(bool value);
  virtual bool IsReadCanceled();
  virtual void SetReadCanceled(bool value);
  virtual bool IsWriteCanceled();
  virtual void SetWriteCanceled(bool value);

  virtual void BaseClose();
  // Guarded close: BaseClose and the closed callback run once, for the
  // outermost caller; a nested or concurrent Close returns at once.
  virtual void Close();
  // True while a Close runs anywhere (it may have returned at once for a
  // nested caller while the outermost one is still closing).
  bool IsCloseInProgress();
  virtual void SkipAvailable();
  virtual void Flush();
  virtual int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs);
  virtual int Write(const uint8_t* data, int length, uint32_t timeoutMs);
  virtual int BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs);
  virtual int Read(uint8_t* buffer, int length, uint32_t timeoutMs);
  virtual int ReadFromBuffer(uint8_t* buffer, int length, uint32_t timeoutMs);
  virtual int ReadWithTimeout(uint8_t* buffer, int length, uint32_t timeoutMs);

 protected:
  void ClearStateFlags();
  // The write-only ports' state after a successful open.
  void SetWriteOnlyOpenState();

 private:
  std::atomic<ZukDataCallback> receivedCallback_{nullptr};
  std::atomic<ZukDataCallback> writtenCallback_{nullptr};
  std::atomic<ZukClosedCallback> closedCallback_{nullptr};
  std::atomic<void*> receivedUser_{nullptr};
  std::atomic<void*> writtenUser_{nullptr};
  std::atomic<void*> closedUser_{nullptr};
  int32_t closeCounter_ = 0;
  std::recursive_mutex closeGuard_;
  std::atomic<bool> opened_{false};
  std::atomic<bool> errorOccurred_{false};
  std::atomic<bool> inputClosed_{false};
  std::atomic<bool> outputClosed_{false};
  std::atomic<bool> readCanceled_{false};
  std::atomic<bool> writeCanceled_{false};
  std::atomic<ZukFilter*> filter_{nullptr};
};
