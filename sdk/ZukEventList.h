#pragma once
#include <mutex>
#include <utility>
#include <vector>

// An ordered list of {callback, user data} for one process-wide event. The
// list's lock is held while its callbacks run, so the callbacks of one event
// never run at the same time; it is recursive and firing walks a snapshot,
// so a callback may add or remove entries of its own event.
template <typename Callback>
class ZukEventList {
 public:
  bool Add(Callback callback, void* user) {
    if (!callback) return false;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& e : entries_)
      if (e.first == callback) return false;
    entries_.emplace_back(callback, user);
    return true;
  }
  bool Remove(Callback callback) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == callback) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  template <typename... Args>
  void Fire(Args... args) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot) e.first(args..., e.second);
  }

 private:
  std::recursive_mutex mutex_;
  std::vector<std::pair<Callback, void*>> entries_;
};
