/*
 * Routes debug text to the installed sink, else to stderr when SLIPFORGE_DEBUG is set, under one
 * mutex shared by output and sink changes.
 */
#include "platform/PlatformDebug.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex& SinkMutex() {
  static auto* m = new std::mutex;  // never destroyed: detached threads may log at exit
  return *m;
}
DebugSink g_sink = nullptr;
void* g_user = nullptr;

}  // namespace

void DebugOutput(const char* text) {
  if (!text) return;
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (g_sink) {
    g_sink(text, g_user);
    return;
  }
  // Read once, on the first call without a sink; setting the variable later has no effect.
  static const bool toStderr = std::getenv("SLIPFORGE_DEBUG") != nullptr;
  if (toStderr) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
}

void SetDebugSink(DebugSink sink, void* user) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  g_sink = sink;
  g_user = user;
}

}  // namespace platform
