#pragma once
// One client frame of a WebSocket connection, as the agent reads it: FIN
// set, RSV2 and RSV3 clear, masked (as every client must mask), a 7- or
// 16-bit length, whole within the received bytes. Every frame is read as text.
#include <cstddef>
#include <cstdint>

constexpr int kFrameRefused = -1;     // FIN clear, RSV2 or RSV3 set, or not masked
constexpr int kFrameIncomplete = -2;  // the bytes do not hold the whole frame (or a 64-bit length)

// Returns the payload length with *payload a new NUL-terminated copy of the
// unmasked payload (release it with delete[]); or kFrameRefused or
// kFrameIncomplete with *payload null.
int DecodeWebSocketFrame(const uint8_t* bytes, size_t count, char** payload);
