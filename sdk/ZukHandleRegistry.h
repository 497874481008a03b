#pragma once
#include <cstdint>
#include <mutex>

class ZukPortContext;

// The table of valid handles: 100 slots with reference counts. Each slot
// also carries the id its context got when it was added, so a late caller
// holding an old handle value can never reach a new context that happens to
// sit at the same address, and a flag for the opener's reference, which is
// dropped exactly once whichever close comes first.
class ZukHandleRegistry {
 public:
  static constexpr int kCapacity = 100;

  static ZukHandleRegistry& Instance();

  // Stores the context with count 1 (the opener's reference).
  bool Add(ZukPortContext* context);
  bool Acquire(const void* handle);
  // Acquire only when the handle still names the context registered as id.
  bool AcquireIfId(const void* handle, uint64_t id);
  // Drops one reference; the context is destroyed (outside the lock) when
  // the count reaches 0. True when this release destroyed it.
  bool Release(const void* handle);
  // Drops the opener's reference if it is still held.
  bool ReleaseOpener(const void* handle);

  int CountForTest();

 private:
  struct Slot {
    ZukPortContext* context;
    int32_t references;
    uint64_t id;
    bool openerHeld;
  };
  int Find(const void* handle) const;
  bool ReleaseImpl(const void* handle, bool opener);

  std::mutex mutex_;
  Slot slots_[kCapacity] = {};
  uint64_t nextId_ = 1;
};

// Holds one reference on a handle for a scope.
class HandleRef {
 public:
  explicit HandleRef(const void* handle);
  ~HandleRef();
  explicit operator bool() const { return context_ != nullptr; }
  ZukPortContext* operator->() const { return context_; }
  ZukPortContext* get() const { return context_; }
  HandleRef(const HandleRef&) = delete;
  HandleRef& operator=(const HandleRef&) = delete;

 private:
  ZukPortContext* context_ = nullptr;
};
