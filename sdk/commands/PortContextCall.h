#pragma once
// Short fixed receipt commands, sent through WithPortContext.
#include <cstdint>
#include <initializer_list>

#include "HandleCall.h"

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
