/*
 * Turns opaque handle values into port contexts through a fixed slot table guarded by one mutex.
 * Add registers a context, Acquire and Release count references on it, and TakeOpener hands the
 * opener's reference to a closer. HandleRef owns one counted reference and gives it back on Reset,
 * destruction or move-assignment. When a release brings a slot's count to zero, the slot empties
 * and its context is destroyed only after the lock is let go.
 */
#include "ZukHandleRegistry.h"

#include "ZukPortContext.h"

namespace {

// Handle value: generation << kSlotBits | (slot + 1), never 0. The
// generation has 57 bits, more than a process can use up.
constexpr unsigned kSlotBits = 7;
// slot + 1 runs from 1 to 100 and must stay below 128, or it would spill into the generation bits.
static_assert(ZukHandleRegistry::kCapacity < (1 << kSlotBits), "slot numbers fit their bits");

void* MakeHandle(int slot, uint64_t generation) {
  // The slot + 1 keeps the low bits non-zero. Example: slot 4 with generation 3 gives 3 << 7 | 5 =
  // 389.
  return reinterpret_cast<void*>(uintptr_t(generation << kSlotBits | uint64_t(slot + 1)));
}

}  // namespace

ZukHandleRegistry& ZukHandleRegistry::Instance() {
  // Never destroyed: detached event threads may still release at exit.
  static auto* registry = new ZukHandleRegistry;
  return *registry;
}

// Callers must hold mutex_. For 389, the low seven bits are 5, giving slots_[4], and 389 >> 7 = 3
// must equal that slot's generation.
ZukHandleRegistry::Slot* ZukHandleRegistry::Find(const void* handle) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  const uintptr_t slot = value & ((uintptr_t(1) << kSlotBits) - 1);
  // Low bits of 0, or above 100, never came from MakeHandle.
  if (slot == 0 || slot > uintptr_t(kCapacity)) return nullptr;
  Slot& s = slots_[slot - 1];
  if (!s.context || s.generation != uint64_t(value >> kSlotBits)) return nullptr;
  return &s;
}

HandleRef ZukHandleRegistry::Add(ZukPortContext* context) {
  if (!context) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < kCapacity; ++i) {
    Slot& slot = slots_[i];
    if (slot.context) continue;
    slot.context = context;
    slot.references = 2;
    slot.openerHeld = true;
    // The generation is raised before the handle is built, so the slot's earlier handles stop
    // matching in Find.
    ++slot.generation;
    void* handle = MakeHandle(i, slot.generation);
    context->SetHandle(handle);
    return HandleRef(handle, context);
  }
  return {};
}

ZukPortContext* ZukHandleRegistry::Acquire(const void* handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Slot* slot = Find(handle);
  // Once the opener's reference is gone, new callers are refused, but references already counted
  // stay valid.
  if (!slot || !slot->openerHeld) return nullptr;
  ++slot->references;
  return slot->context;
}

bool ZukHandleRegistry::Release(const void* handle) {
  ZukPortContext* doomed = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = Find(handle);
    // Refuses to release more references than were counted.
    if (!slot || slot->references <= 0) return false;
    if (--slot->references == 0) {
      doomed = slot->context;
      slot->context = nullptr;
      slot->openerHeld = false;
    }
  }
  // Destroyed outside the lock: destruction waits for the port's threads,
  // which may themselves be waiting to acquire.
  if (doomed) DestroyPortContext(doomed);
  return doomed != nullptr;
}

HandleRef ZukHandleRegistry::TakeOpener(const void* handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Slot* slot = Find(handle);
  if (!slot || !slot->openerHeld) return {};
  slot->openerHeld = false;
  // The returned HandleRef takes over the opener's count without raising it, so destroying it may
  // destroy the context.
  return HandleRef(const_cast<void*>(handle), slot->context);
}

int ZukHandleRegistry::CountForTest() {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (auto& slot : slots_)
    if (slot.context) ++n;
  return n;
}

// handle_ is set only when Acquire succeeds, so an empty reference has both fields null.
HandleRef::HandleRef(const void* handle)
    : context_(ZukHandleRegistry::Instance().Acquire(handle)) {
  if (context_) handle_ = const_cast<void*>(handle);
}

// A context that was never registered still has a null Handle, so the result is empty.
HandleRef::HandleRef(ZukPortContext* context) : HandleRef(context ? context->Handle() : nullptr) {}

HandleRef::~HandleRef() { Reset(); }

HandleRef::HandleRef(HandleRef&& other) noexcept
    : handle_(other.handle_), context_(other.context_) {
  other.handle_ = nullptr;
  other.context_ = nullptr;
}

HandleRef& HandleRef::operator=(HandleRef&& other) noexcept {
  if (this != &other) {
    // The reference this object already held is released before it takes over the other one.
    Reset();
    handle_ = other.handle_;
    context_ = other.context_;
    other.handle_ = nullptr;
    other.context_ = nullptr;
  }
  return *this;
}

void HandleRef::Reset() {
  // Empty references release nothing, and this call may destroy the context.
  if (context_) ZukHandleRegistry::Instance().Release(handle_);
  handle_ = nullptr;
  context_ = nullptr;
}
