/*
 * Keeps the callbacks, the filter and six state flags in atomics, so setters and the I/O paths may
 * run on different threads. Write and Read check the flags, call the virtual BaseWrite or BaseRead
 * that transports override, and report the bytes moved to the written or received callback.
 * ReadWithTimeout and ReadFromBuffer each pass down to Read, giving subclasses layers to override.
 * Close counts callers under a lock so the closing work runs for the first caller only.
 */
#include "port/ZukIOBase.h"

#include "port/ZukFilter.h"

#include <cstdlib>

// The user value is stored before the callback, and Write and Read load the callback first, so a
// newly seen callback comes with its own user value or a later one.
void ZukIOBase::SetReceivedCallback(ZukDataCallback callback, void* user) {
  receivedUser_.store(user);
  receivedCallback_.store(callback);
}
void ZukIOBase::SetWrittenCallback(ZukDataCallback callback, void* user) {
  writtenUser_.store(user);
  writtenCallback_.store(callback);
}
void ZukIOBase::SetClosedCallback(ZukClosedCallback callback, void* user) {
  closedUser_.store(user);
  closedCallback_.store(callback);
}
void ZukIOBase::SetFilter(ZukFilter* filter) { filter_.store(filter); }
ZukFilter* ZukIOBase::GetFilter() { return filter_.load(); }

bool ZukIOBase::Open(const char*) {
  ClearStateFlags();
  return IsOpened();
}

bool ZukIOBase::IsOpened() { return opened_.load(); }
void ZukIOBase::SetOpened(bool value) { opened_.store(value); }
bool ZukIOBase::IsInputClosed() { return inputClosed_.load(); }
void ZukIOBase::SetInputClosed(bool value) { inputClosed_.store(value); }
bool ZukIOBase::IsOutputClosed() { return outputClosed_.load(); }
void ZukIOBase::SetOutputClosed(bool value) { outputClosed_.store(value); }
bool ZukIOBase::IsErrorOccurred() { return errorOccurred_.load(); }
void ZukIOBase::SetErrorOccurred(bool value) { errorOccurred_.store(value); }
bool ZukIOBase::IsReadCanceled() { return readCanceled_.load(); }
void ZukIOBase::SetReadCanceled(bool value) { readCanceled_.store(value); }
bool ZukIOBase::IsWriteCanceled() { return writeCanceled_.load(); }
void ZukIOBase::SetWriteCanceled(bool value) { writeCanceled_.store(value); }

void ZukIOBase::ClearStateFlags() {
  SetOpened(false);
  SetErrorOccurred(false);
  SetInputClosed(false);
  SetOutputClosed(false);
  SetReadCanceled(false);
  SetWriteCanceled(false);
}

// Input closed and read canceled are set, so Read refuses the port while Write is allowed. Opened
// is set last.
void ZukIOBase::SetWriteOnlyOpenState() {
  SetErrorOccurred(false);
  SetInputClosed(true);
  SetOutputClosed(false);
  SetReadCanceled(true);
  SetWriteCanceled(false);
  SetOpened(true);
}

void ZukIOBase::BaseClose() {}

// The lock is held only around the counter, not during BaseClose or the callback, so a second
// caller in that time sees a nonzero count and just returns. A port that is not open is skipped
// but still balances the counter.
void ZukIOBase::Close() {
  int32_t c;
  {
    std::lock_guard<std::recursive_mutex> lock(closeGuard_);
    c = closeCounter_++;
  }
  if (c == 0 && IsOpened()) {
    BaseClose();
    SetOpened(false);
    ZukClosedCallback cb = closedCallback_.load();
    if (cb) cb(closedUser_.load());
  }
  std::lock_guard<std::recursive_mutex> lock(closeGuard_);
  --closeCounter_;
}

bool ZukIOBase::IsCloseInProgress() {
  std::lock_guard<std::recursive_mutex> lock(closeGuard_);
  return closeCounter_ != 0;
}

void ZukIOBase::SkipAvailable() {}
void ZukIOBase::Flush() {}

int ZukIOBase::BaseWrite(const uint8_t*, int, uint32_t) { return -1; }

int ZukIOBase::Write(const uint8_t* data, int length, uint32_t timeoutMs) {
  if (!IsOpened() || IsErrorOccurred() || IsOutputClosed() || IsWriteCanceled()) return -1;
  if (length < 0 || (!data && length > 0)) return -1;
  int result;
  if (ZukFilter* filter = GetFilter()) {
    uint32_t n = 0;
    uint8_t* out = filter->Apply(data, uint32_t(length), &n);
    // A filter that yields no buffer, as with zero length or zero alignment, makes the write
    // report 0.
    if (!out) return 0;
    if (n == 0) {
      result = 0;
    } else {
      int w = BaseWrite(out, int(n), timeoutMs);
      // A full write of the filtered bytes reports the caller's length, hiding the padding: 100
      // bytes padded to 128 and written whole return 100. Otherwise a write of 60 returns 60, one
      // of 110 returns 100, and a negative one returns its code.
      result = (w >= 0 && uint32_t(w) == n) ? length : (w < length ? w : length);
    }
    std::free(out);
  } else {
    result = BaseWrite(data, length, timeoutMs);
  }
  if (result > 0) {
    // The callback gets the caller's unfiltered bytes with the reported count.
    if (ZukDataCallback cb = writtenCallback_.load()) cb(data, result, writtenUser_.load());
  }
  return result;
}

int ZukIOBase::BaseRead(uint8_t*, int, uint32_t) { return -1; }

int ZukIOBase::Read(uint8_t* buffer, int length, uint32_t timeoutMs) {
  if (!IsOpened() || IsErrorOccurred() || IsInputClosed() || IsReadCanceled()) return -1;
  if (length < 0 || (!buffer && length > 0)) return -1;
  int n = BaseRead(buffer, length, timeoutMs);
  if (n > 0) {
    if (ZukDataCallback cb = receivedCallback_.load()) cb(buffer, n, receivedUser_.load());
  }
  return n;
}

int ZukIOBase::ReadFromBuffer(uint8_t* buffer, int length, uint32_t timeoutMs) {
  return Read(buffer, length, timeoutMs);
}

int ZukIOBase::ReadWithTimeout(uint8_t* buffer, int length, uint32_t timeoutMs) {
  return ReadFromBuffer(buffer, length, timeoutMs);
}
