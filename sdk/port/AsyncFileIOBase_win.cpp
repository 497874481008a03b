/*
 * Does raw write and read on the port's non-blocking descriptor by retrying the system call and,
 * on EAGAIN, waiting on poll in slices of at most 100 ms, checking the close state and cancel
 * flags between slices. Each call holds a DescriptorUse for its whole duration. BaseClose sets the
 * read cancel flag, shuts the handle down so that any waiting loop wakes with Shutdown, stops the
 * readers and only then closes the descriptor. Messages go to the debugger output and, when
 * enabled, to the per-port log file.
 */
#include "port/AsyncFileIOBase_win.h"

#include "log/DiagnosticLog.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformDebug.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kPollSliceMs = 100;
}

AsyncFileIOBase_win::~AsyncFileIOBase_win() { WaitThreadsEnded(); }

void AsyncFileIOBase_win::Message(const char* format, ...) {
  // Messages longer than 99 characters are truncated.
  char text[100];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  platform::DebugOutput(text);
  WriteLog(text);
}

// Returns the largest value, so a write is limited only by its own time-out unless a subclass
// returns something smaller.
uint64_t AsyncFileIOBase_win::DriverWriteTimeoutMs(int) { return UINT64_MAX; }

void AsyncFileIOBase_win::BaseClose() {
  // The cancel flag is set first, so a reader woken by the shutdown returns 0 for a cancel instead
  // of reporting an error; the shutdown comes before StopReadThreads so that readers blocked in
  // WaitFor can return.
  SetReadCanceled(true);
  handle_.Shutdown();
  StopReadThreads();
  if (handle_.IsAttached()) {
    handle_.Close();
    WriteLog("Closed\r\n");  // the log only, when enabled
  }
}

int AsyncFileIOBase_win::BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) {
  if (length < 0 || (!data && length > 0)) return -1;
  platform::DescriptorUse use(handle_);
  if (!use) {
    Message("Write exit on closed\r\n");
    return -1;
  }
  const int fd = handle_.Fd();
  uint64_t limit = timeoutMs;
  uint64_t driverLimit = DriverWriteTimeoutMs(length);
  // For example, with timeoutMs 5000 and a driver limit of 2000 the limit becomes 2000, and the
  // time-out then ends the write without a message.
  bool driverEnds = driverLimit < limit;
  if (driverEnds) limit = driverLimit;
  const uint64_t start = platform::TickMs();
  int written = 0;
  bool pending = false;
  while (written < length) {
    ssize_t w = ::write(fd, data + written, size_t(length - written));
    if (w > 0) {
      written += int(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN) {
      Message("Write failed on error %d\r\n", errno);
      return -1;
    }
    // Whether the port is open is checked only on the first EAGAIN of a call.
    if (!pending) {
      pending = true;
      if (!IsOpened()) {
        Message("Write exit on closed\r\n");
        return -1;
      }
    }
    uint64_t elapsed = platform::TickMs() - start;
    // The comparison is strict, so with timeoutMs 0 the first EAGAIN still waits a 1 ms slice, and
    // a later EAGAIN ends the write.
    if (elapsed > limit) {
      // The driver's own limit completes the write with what went out.
      if (!driverEnds) Message("Write canceled on timeout %u. Writted bytes %d.\r\n", timeoutMs, written);
      return written;
    }
    if (IsWriteCanceled()) {
      Message("Write canceled by application. Writted bytes %d.\r\n", written);
      return written;
    }
    uint64_t left = limit - elapsed;
    // With 30 ms left the slice is 31 ms, and with 500 ms left it is 100 ms; the extra millisecond
    // carries the wait past the limit.
    int slice = left < uint64_t(kPollSliceMs) ? int(left) + 1 : kPollSliceMs;
    short revents = 0;
    auto r = handle_.WaitFor(POLLOUT, slice, &revents);
    // revents is not checked: after any wake-up that is not an error or a shutdown, the loop just
    // retries the write.
    if (r == platform::Descriptor::Wait::Shutdown || !IsOpened()) {
      Message("Write exit on closed\r\n");
      return -1;
    }
    if (r == platform::Descriptor::Wait::Error) {
      Message("Write failed on error %d\r\n", errno);
      return -1;
    }
  }
  return written;
}

// The time-out is ignored, so a read waits until data arrives, the read is canceled, the port
// closes or an error occurs.
int AsyncFileIOBase_win::BaseRead(uint8_t* buffer, int length, uint32_t) {
  if (length < 0 || (!buffer && length > 0)) return -1;
  int result = -1;
  {
    platform::DescriptorUse use(handle_);
    if (!use) {
      // A closed handle after a cancel returns 0 without a message or an error flag.
      if (IsReadCanceled()) return 0;
      Message("Read exit on closed\r\n");
      SetErrorOccurred(true);
      return -1;
    }
    const int fd = handle_.Fd();
    bool pending = false;
    for (;;) {
      ssize_t r = ::read(fd, buffer, size_t(length));
      if (r > 0) {
        result = int(r);
        break;
      }
      if (r < 0 && errno == EINTR) continue;
      if (r == 0 || errno != EAGAIN) {
        // End of file on a device means it went away.
        Message("Read failed on error %d\r\n", r == 0 ? EIO : errno);
        // With tolerance on, a failed read returns 0 after a 1 ms pause, so a reader thread can
        // keep polling without spinning; otherwise result stays -1.
        if (readErrorTolerance_.load()) {
          platform::SleepMs(1);
          result = 0;
        }
        break;
      }
      if (!pending) {
        pending = true;
        if (!IsOpened()) {
          Message("Read exit on closed\r\n");
          break;
        }
      }
      if (IsReadCanceled()) {
        Message("Read canceled by application. Readed bytes %d.\r\n", 0);
        result = 0;
        break;
      }
      short revents = 0;
      auto w = handle_.WaitFor(POLLIN, kPollSliceMs, &revents);
      if (w == platform::Descriptor::Wait::Shutdown) {
        if (IsReadCanceled()) {
          Message("Read canceled by application. Readed bytes %d.\r\n", 0);
          result = 0;
        } else {
          Message("Read exit on closed\r\n");
        }
        break;
      }
      if (!IsOpened()) {
        Message("Read exit on closed\r\n");
        break;
      }
      if (w == platform::Descriptor::Wait::Error) {
        Message("Read failed on error %d\r\n", errno);
        break;
      }
    }
  }
  // Every exit with -1 from the block above, including those caused by a close, sets the error
  // flag.
  if (result == -1) SetErrorOccurred(true);
  return result;
}

void AsyncFileIOBase_win::SetLogFile(const char* directory) {
  if (!directory) {
    logEnabled_.store(false);
    return;
  }
  // Zero-filling and copying at most 260 characters leaves the directory truncated but always
  // terminated.
  std::memset(logDirectory_, 0, sizeof logDirectory_);
  std::strncpy(logDirectory_, directory, sizeof logDirectory_ - 1);
  MakeLogFileName(logFileName_, sizeof logFileName_);
  platform::SleepMs(1);  // settings given one after the other get different names
  logEnabled_.store(true);
}

void AsyncFileIOBase_win::WriteLog(const char* text) {
  if (!logEnabled_.load() || !text) return;
  // Passing the text through "%s" keeps any percent sign in it from being read as a format.
  AppendLogLine(logDirectory_, logFileName_, "", "", "%s", text);
}
