/*
 * Formats text into fixed 1024-byte buffers and sends it to the debugger output, to log files or
 * to a transport's log. It also keeps one library-wide log directory that callers set and read
 * under a mutex. AppendLogLine does the file work: it creates the directory, builds a time stamp,
 * prefix, text and suffix line, joins the path and appends through WriteLogLine.
 */
#include "log/DiagnosticLog.h"

#include "platform/PlatformClock.h"
#include "platform/PlatformDebug.h"
#include "platform/PlatformFiles.h"
#include "port/ZukIO.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr unsigned kLineMax = 1024;  // 1023 characters and the terminator

// Both objects are allocated once and never deleted, so calls made while other statics are being
// destroyed at exit still find them alive.
std::mutex& DirMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::string& DirText() {
  static auto* s = new std::string;
  return *s;
}
// Read and written only while DirMutex is held.
bool g_dirEnabled = false;

}  // namespace

uint64_t GetTimeMilliseconds() { return platform::SystemTimeMs(); }

void DebugPrintf(const char* format, ...) {
  char buf[kLineMax];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  platform::DebugOutput(buf);
}

void DebugPrintW(const char* prefix, const char* format, ...) {
  char buf[kLineMax] = {};
  // The prefix goes through "%s", so percent signs in it are copied rather than treated as a
  // format.
  int n = snprintf(buf, sizeof buf, "%s", prefix ? prefix : "");
  if (n < 0) n = 0;
  // snprintf returns the untruncated length, so n can pass the buffer end; for example, a
  // 2000-byte prefix gives n = 2000 and the format is skipped. Any n below 1023 leaves room for at
  // least one formatted character.
  if (unsigned(n) < sizeof buf - 1) {
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf + n, sizeof buf - size_t(n), format, ap);
    va_end(ap);
  }
  platform::DebugOutput(buf);
}

bool WriteLogLine(const char* path, const char* text) {
  // An empty text returns false without touching the file.
  if (!path || !*path || !text || !*text) return false;
  return platform::AppendToFileLocked(path, text, strlen(text));
}

bool CreateDirectoriesForPath(const char* path) {
  if (!path || !*path) return false;
  return platform::MakeDirectories(path);
}

void MakeLogFileName(char* out, unsigned size) {
  platform::LocalTime t = platform::NowLocal();
  snprintf(out, size, "log-%04d%02d%02d-%02d%02d%02d%03d.txt", t.year, t.month, t.day, t.hour,
           t.minute, t.second, t.millisecond);
}

static bool AppendLogLineV(const char* directory, const char* fileName, const char* prefixText,
                           const char* suffixText, const char* format, va_list ap) {
  if (!directory || !*directory || !fileName || !*fileName) return false;
  // The result is not checked; the returned value comes from the write alone.
  CreateDirectoriesForPath(directory);
  platform::LocalTime t = platform::NowLocal();
  char stamp[64];
  snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d %03d ", t.year, t.month, t.day,
           t.hour, t.minute, t.second, t.millisecond);
  char text[kLineMax];
  // The formatted text is capped at 1023 bytes on its own, and the joined line is cut again below.
  // With a 1023-byte text, the 24-byte stamp makes the line longer than 1023, so the tail of the
  // text and the whole suffix are lost.
  vsnprintf(text, sizeof text, format, ap);
  std::string line = std::string(stamp) + (prefixText ? prefixText : "") + text +
                     (suffixText ? suffixText : "");
  if (line.size() > kLineMax - 1) line.resize(kLineMax - 1);
  // A "/" is always inserted, even when the directory already ends in one.
  std::string path = std::string(directory) + "/" + fileName;
  return WriteLogLine(path.c_str(), line.c_str());
}

bool AppendLogLine(const char* directory, const char* fileName, const char* prefixText,
                   const char* suffixText, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  bool ok = AppendLogLineV(directory, fileName, prefixText, suffixText, format, ap);
  va_end(ap);
  return ok;
}

void LogPrintf(ZukIO* transport, const char* format, ...) {
  // With no transport, nothing is formatted.
  if (!transport) return;
  char text[kLineMax];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  transport->WriteLog(text);
}

bool GetLibraryDebugLogDir(char* out, unsigned size) {
  std::lock_guard<std::mutex> lock(DirMutex());
  // With size 0, out is left untouched; otherwise the text is truncated to size - 1 bytes.
  if (!g_dirEnabled || size == 0) return false;
  snprintf(out, size, "%s", DirText().c_str());
  return true;
}

void SetLibraryDebugLogDir(const char* directory) {
  std::lock_guard<std::mutex> lock(DirMutex());
  // Null only clears the flag; the old directory text is kept.
  if (!directory) {
    g_dirEnabled = false;
    return;
  }
  // strnlen reads at most 4095 bytes, so a longer directory is stored cut to that length.
  DirText().assign(directory, strnlen(directory, 4095));
  g_dirEnabled = true;
}
