#pragma once
// How the command exports reach a port: a reference on the handle for the
// whole call, 1 when the body wrote its whole command, else 0 (also for a
// null or unknown handle); nothing is thrown across the interface.
#include <cstdint>
#include <initializer_list>

#include "ApiGuard.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

template <typename F>
int32_t WithPortContext(const void* handle, F&& body) noexcept {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    if (!handle) return 0;
    HandleRef ref(handle);
    if (!ref) return 0;
    return body(*ref.get()) ? 1 : 0;
  });
}

// A short fixed command through the context's receipt holder.
inline int32_t SendPosCommand(const void* handle, std::initializer_list<uint8_t> bytes) noexcept {
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.posPrinter.WriteCommand(bytes.begin(), bytes.size());
  });
}

// The same, then the page-mode state updated, only after a complete write.
template <typename Store>
int32_t SendPosCommandAndStore(const void* handle, std::initializer_list<uint8_t> bytes,
                               Store&& store) noexcept {
  return WithPortContext(handle, [&](ZukPortContext& c) {
    if (!c.posPrinter.WriteCommand(bytes.begin(), bytes.size())) return false;
    store(c.page);
    return true;
  });
}
