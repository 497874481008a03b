#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Fills the buffer from the system's random source; false when it cannot
// (the buffer is then unchanged or partly filled).
bool RandomBytes(uint8_t* buffer, size_t length);

}  // namespace platform
