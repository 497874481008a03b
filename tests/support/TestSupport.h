#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// The bytes as hexadecimal digits, two a byte, no separators.
std::string ToHex(const uint8_t* bytes, size_t n, bool upper = false);

// Polls the condition until it holds or the time runs out.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// A fresh directory under /tmp, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Runs a shell command and returns its standard output; status in *status.
std::string RunCommand(const std::string& command, int* status = nullptr);

// Collects what the library writes to its debugger output while alive.
class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  std::string Text() const;

 private:
  static void Sink(const char* text, void* self);
  struct State;
  State* state_;
};

}  // namespace testsupport
