#pragma once
#include "ApiGuard.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "slipforge.h"

#include <cstdint>

// The pattern of every export that takes a handle: the body's result while
// holding a reference on a valid handle, the failure value otherwise (also
// when the body throws).
template <typename R, typename F>
R OnHandle(const void* handle, R failure, F&& body) {
  return Guarded<R>(failure, [&]() -> R {
    HandleRef ref(handle);
    if (!ref) return failure;
    return body(*ref.get());
  });
}

// A command export: 1 when the body wrote its whole command, else 0 (also
// for a null or unknown handle).
template <typename F>
int32_t WithPortContext(const void* handle, F&& body) noexcept {
  return OnHandle<int32_t>(handle, 0,
                           [&](ZukPortContext& c) -> int32_t { return body(c) ? 1 : 0; });
}
