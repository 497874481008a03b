#include "ZukHandleRegistry.h"

#include "ZukPortContext.h"

ZukHandleRegistry& ZukHandleRegistry::Instance() {
  // Never destroyed: detached event threads may still release at exit.
  static auto* registry = new ZukHandleRegistry;
  return *registry;
}

int ZukHandleRegistry::Find(const void* handle) const {
  if (!handle) return -1;
  for (int i = 0; i < kCapacity; ++i)
    if (slots_[i].context == handle) return i;
  return -1;
}

bool ZukHandleRegistry::Add(ZukPortContext* context) {
  if (!context) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& slot : slots_) {
    if (slot.context) continue;
    slot.context = context;
    slot.references = 1;
    slot.id = nextId_++;
    slot.openerHeld = true;
    context->SetRegistryId(slot.id);
    return true;
  }
  return false;
}

bool ZukHandleRegistry::Acquire(const void* handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  int i = Find(handle);
  if (i < 0) return false;
  ++slots_[i].references;
  return true;
}

bool ZukHandleRegistry::AcquireIfId(const void* handle, uint64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  int i = Find(handle);
  if (i < 0 || slots_[i].id != id) return false;
  ++slots_[i].references;
  return true;
}

bool ZukHandleRegistry::ReleaseImpl(const void* handle, bool opener) {
  ZukPortContext* doomed = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    int i = Find(handle);
    if (i < 0) return false;
    Slot& slot = slots_[i];
    if (slot.references <= 0) return false;
    if (opener) {
      if (!slot.openerHeld) return false;
      slot.openerHeld = false;
    }
    if (--slot.references == 0) {
      doomed = slot.context;
      slot = Slot{};
    }
  }
  // Destroyed outside the lock: destruction waits for the port's threads,
  // which may themselves be waiting to acquire.
  if (doomed) DestroyPortContext(doomed);
  return doomed != nullptr;
}

bool ZukHandleRegistry::Release(const void* handle) { return ReleaseImpl(handle, false); }

bool ZukHandleRegistry::ReleaseOpener(const void* handle) { return ReleaseImpl(handle, true); }

int ZukHandleRegistry::CountForTest() {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (auto& slot : slots_)
    if (slot.context) ++n;
  return n;
}

HandleRef::HandleRef(const void* handle) {
  if (ZukHandleRegistry::Instance().Acquire(handle))
    context_ = static_cast<ZukPortContext*>(const_cast<void*>(handle));
}

HandleRef::~HandleRef() {
  if (context_) ZukHandleRegistry::Instance().Release(context_);
}
