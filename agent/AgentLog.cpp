#include "AgentLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace agentlog {
namespace {

std::mutex g_mutex;
FILE* g_file = nullptr;

}  // namespace

bool Open(const char* path) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // An older log may have been readable by others; this one is not.
  fchmod(fd, 0600);
  FILE* f = fdopen(fd, "w");
  if (!f) {
    ::close(fd);
    return false;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file) fclose(g_file);
  g_file = f;
  return true;
}

void Close() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file) fclose(g_file);
  g_file = nullptr;
}

bool IsOpen() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_file != nullptr;
}

void Write(const char* format, ...) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_file) return;
  va_list args;
  va_start(args, format);
  vfprintf(g_file, format, args);
  va_end(args);
  fflush(g_file);
}

}  // namespace agentlog

void LogSocketError(const char* text) {
  int error = errno;
  char message[256];
  const char* m = strerror_r(error, message, sizeof message);
  agentlog::Write("%s Error code: %ld %s\n", text, long(error), m);
}
