#pragma once
#include "ApiGuard.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "slipforge.h"

// The pattern of every export that takes a handle: the body's result while
// holding a reference on a valid handle, the failure value otherwise (also
// when the body throws).
template <typename R, typename F>
R OnHandle(LyrHandle handle, R failure, F&& body) {
  return Guarded<R>(failure, [&]() -> R {
    HandleRef ref(handle);
    if (!ref) return failure;
    return body(*ref.get());
  });
}
