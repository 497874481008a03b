#pragma once
#include <cstdint>
#include <mutex>

class ZukPortContext;
class HandleRef;

// The table of valid handles: 100 slots with reference counts. A handle is
// an opaque value made of a slot and that slot's generation, never the
// context's address, and every registration takes a new generation: a value
// handed out once never names a later port, so a stale handle touches
// nothing. Closing takes the opener's reference over, after which the
// handle is invalid to every new caller; calls already running keep their
// references until they return.
class ZukHandleRegistry {
 public:
  static constexpr int kCapacity = 100;

  static ZukHandleRegistry& Instance();

  // Registers the context with two references: the opener's, which the
  // handle's close takes over, and the returned one, which keeps the
  // context alive until the open has returned even when another thread
  // closes the new handle first. Empty when every slot is taken.
  HandleRef Add(ZukPortContext* context);
  // One more reference on a registered handle whose opener's reference is
  // still held; null otherwise.
  ZukPortContext* Acquire(const void* handle);
  // Drops one reference; the context is destroyed (outside the lock) when
  // the count reaches 0. True when this release destroyed it.
  bool Release(const void* handle);
  // Hands the opener's reference to the caller, exactly once per handle.
  // Empty when the handle is invalid or was closed already.
  HandleRef TakeOpener(const void* handle);

  int CountForTest();

 private:
  struct Slot {
    ZukPortContext* context;
    int32_t references;
    uint64_t generation;  // survives the slot's release
    bool openerHeld;
  };
  Slot* Find(const void* handle);

  std::mutex mutex_;
  Slot slots_[kCapacity] = {};
};

// Holds one reference on a handle for a scope.
class HandleRef {
 public:
  HandleRef() = default;
  // Acquires the handle; empty when the registry refuses it.
  explicit HandleRef(const void* handle);
  // Acquires the handle the context is registered under.
  explicit HandleRef(ZukPortContext* context);
  ~HandleRef();
  HandleRef(HandleRef&& other) noexcept;
  HandleRef& operator=(HandleRef&& other) noexcept;
  HandleRef(const HandleRef&) = delete;
  HandleRef& operator=(const HandleRef&) = delete;

  explicit operator bool() const { return context_ != nullptr; }
  ZukPortContext* operator->() const { return context_; }
  ZukPortContext* get() const { return context_; }
  // The handle value; null when empty.
  void* Handle() const { return handle_; }

 private:
  friend class ZukHandleRegistry;
  // Adopts a reference the registry already counted.
  HandleRef(void* handle, ZukPortContext* context) : handle_(handle), context_(context) {}
  void Reset();

  void* handle_ = nullptr;
  ZukPortContext* context_ = nullptr;
};
