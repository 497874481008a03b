/*
 * Shared helpers for tests: hex text of bytes, polling with a deadline, a scratch directory under
 * /tmp removed with its contents, whole-file reads, shell commands with their exit status, and a
 * capture of the library's debug output. DebugCapture registers itself as the platform debug sink
 * while it is alive and keeps the collected text in a heap State.
 */
#include "TestSupport.h"

#include "platform/PlatformDebug.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

// Each byte gives its high nibble, then its low one: 0xA5 becomes "a5", or "A5" when upper is set.
std::string ToHex(const uint8_t* bytes, size_t n, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    // After the deadline the condition gets one last check, so one that became true during the
    // final 2 ms sleep still counts.
    if (std::chrono::steady_clock::now() > end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/slipforge-test-XXXXXX";
  char* p = mkdtemp(tmpl);
  // If mkdtemp fails, the path falls back to /tmp itself, and the destructor's prefix check then
  // leaves it in place.
  path_ = p ? p : "/tmp";
}

TempDir::~TempDir() {
  if (path_.rfind("/tmp/slipforge-test-", 0) == 0) {
    std::string cmd = "rm -rf '" + path_ + "'";
    int rc = std::system(cmd.c_str());
    (void)rc;
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* f = popen(command.c_str(), "r");
  if (!f) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  int rc = pclose(f);
  // -1 both when popen fails and when the command did not exit normally, for example when a signal
  // killed it.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

struct DebugCapture::State {
  mutable std::mutex mutex;
  std::string text;
};

DebugCapture::DebugCapture() : state_(new State) { platform::SetDebugSink(&Sink, this); }

DebugCapture::~DebugCapture() {
  // The sink is unregistered before State is deleted, so the sink is not pointed at a state that
  // is already gone.
  platform::SetDebugSink(nullptr, nullptr);
  delete state_;
}

void DebugCapture::Sink(const char* text, void* self) {
  auto* s = static_cast<DebugCapture*>(self)->state_;
  std::lock_guard<std::mutex> lock(s->mutex);
  s->text += text;
}

std::string DebugCapture::Text() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->text;
}

}  // namespace testsupport
