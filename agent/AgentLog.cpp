/*
 * Keeps the agent's one log file behind a single mutex, and opens files only after checking what
 * stands at their path. OpenOwnFile opens without following a link or blocking on a FIFO. It then
 * checks the open descriptor with fstat (a regular file, owned by the effective user, with one
 * name), truncates if asked, sets mode 0600 and wraps the descriptor in a stdio stream. Open hands
 * that stream to g_file, closing any earlier one, and Write formats and flushes under the same
 * lock.
 */
#include "AgentLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace agentlog {
namespace {

// Guards g_file in Open, Close, IsOpen and Write, so lines from different threads never interleave
// and Close cannot free the stream during a write.
std::mutex g_mutex;
FILE* g_file = nullptr;

}  // namespace

FILE* OpenOwnFile(const char* path, bool truncate, std::string* whyNot) {
  auto refuse = [whyNot](const std::string& why) -> FILE* {
    if (whyNot) *whyNot = why;
    return nullptr;
  };
  // Not truncated by the open: whatever stands at the name is checked first.
  // O_NOFOLLOW refuses a link; O_NONBLOCK keeps a FIFO from holding the open.
  int fd = ::open(path,
                  O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                      (truncate ? 0 : O_APPEND),
                  0600);
  if (fd < 0) {
    int error = errno;
    // ELOOP is what O_NOFOLLOW gives for a link at the last path component; ENXIO is what a
    // write-only nonblocking open gives for a FIFO with no reader.
    if (error == ELOOP) return refuse("is a symbolic link, left untouched");
    if (error == EISDIR) return refuse("is a folder, left untouched");
    if (error == ENXIO) return refuse("is not a regular file, left untouched");
    return refuse(std::string("cannot be opened: ") + std::strerror(error));
  }
  struct stat st {};
  const char* why = nullptr;
  if (fstat(fd, &st) != 0) {
    why = "cannot be examined, left untouched";
  } else if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file, left untouched";
  } else if (st.st_uid != geteuid()) {
    why = "belongs to another user, left untouched";
  } else if (st.st_nlink > 1) {
    // Writing it would change the file under its other name too.
    why = "has another name (a hard link), left untouched";
  }
  if (why) {
    ::close(fd);
    return refuse(why);
  }
  // Blocking mode is restored for ordinary writes once the file is known to be regular.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // An older file may have been readable by others; this one is not.
  if ((truncate && ftruncate(fd, 0) != 0) || fchmod(fd, 0600) != 0) {
    int error = errno;
    ::close(fd);
    return refuse(std::string("cannot be written: ") + std::strerror(error));
  }
  // If fdopen fails the descriptor is still this function's and is closed here; on success,
  // closing the FILE closes it.
  FILE* f = fdopen(fd, truncate ? "w" : "a");
  if (!f) {
    int error = errno;
    ::close(fd);
    return refuse(std::string("cannot be written: ") + std::strerror(error));
  }
  return f;
}

bool Open(const char* path, std::string* whyNot) {
  // The file is opened before the lock is taken, so a failed open leaves any log already open in
  // place.
  FILE* f = OpenOwnFile(path, true, whyNot);
  if (!f) return false;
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
  // Flushed on every call, so each line is in the file even if the process ends right after.
  fflush(g_file);
}

}  // namespace agentlog

void LogSocketError(const char* text) {
  // errno is saved first, because the formatting and logging below may change it.
  int error = errno;
  char message[256];
  const char* m = strerror_r(error, message, sizeof message);
  agentlog::Write("%s Error code: %ld %s\n", text, long(error), m);
}
