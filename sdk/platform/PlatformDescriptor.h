#pragma once
#include <atomic>

namespace platform {

// One system descriptor shared by a transport's read thread, its writers and
// whoever closes it. Every user takes a use before touching the descriptor;
// Shutdown wakes every waiter and refuses new uses; Close waits for the last
// use to end before it closes, so a descriptor is never closed (and its
// number reused) while another thread may still be using it.
class Descriptor {
 public:
  enum class Wait { Ready, Timeout, Shutdown, Error };

  Descriptor() = default;
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // Takes ownership of fd. On failure the fd is closed and false returned.
  bool Attach(int fd);
  bool IsAttached() const { return fd_.load() >= 0; }
  bool IsShutdown() const { return shut_.load(); }
  int Fd() const { return fd_.load(); }

  bool BeginUse();
  void EndUse();

  // Waits for `events` on the descriptor, for Shutdown, or for timeoutMs
  // (negative: no limit). revents receives what poll reported.
  Wait WaitFor(short events, int timeoutMs, short* revents = nullptr);

  // Wakes every waiter and refuses new uses. For sockets it also shuts the
  // connection down so that a blocked system call returns.
  void Shutdown(bool socket = false);
  // Shutdown, wait for the uses to end, then close.
  void Close(bool socket = false);

 private:
  std::atomic<int> fd_{-1};
  std::atomic<int> wake_{-1};
  std::atomic<int> users_{0};
  std::atomic<bool> shut_{false};
};

// Holds one use of a descriptor for a scope.
class DescriptorUse {
 public:
  explicit DescriptorUse(Descriptor& d) : d_(d), ok_(d.BeginUse()) {}
  ~DescriptorUse() {
    if (ok_) d_.EndUse();
  }
  explicit operator bool() const { return ok_; }
  DescriptorUse(const DescriptorUse&) = delete;
  DescriptorUse& operator=(const DescriptorUse&) = delete;

 private:
  Descriptor& d_;
  bool ok_;
};

}  // namespace platform
