#include "WebSocketFrame.h"

#include <cstring>
#include <new>

int DecodeWebSocketFrame(const uint8_t* bytes, size_t count, char** payload) {
  *payload = nullptr;
  if (!bytes || count < 2) return kFrameIncomplete;
  if (!(bytes[0] & 0x80) || (bytes[0] & 0x30)) return kFrameRefused;
  // An unmasked frame comes from no WebSocket client (a browser always
  // masks): it may be a request smuggled in some other protocol's bytes.
  if (!(bytes[1] & 0x80)) return kFrameRefused;

  uint64_t length = bytes[1] & 0x7F;
  size_t header = 2;
  if (length == 127) return kFrameIncomplete;  // 64-bit lengths are not taken
  if (length == 126) {
    if (count < 4) return kFrameIncomplete;
    length = (uint64_t(bytes[2]) << 8) | bytes[3];
    header = 4;
  }
  const uint8_t* key = bytes + header;
  header += 4;
  if (count < header || length > count - header) return kFrameIncomplete;

  char* text = new (std::nothrow) char[size_t(length) + 1];
  if (!text) return kFrameIncomplete;
  const uint8_t* data = bytes + header;
  for (size_t i = 0; i < length; ++i) text[i] = char(data[i] ^ key[i % 4]);
  text[length] = '\0';
  *payload = text;
  return int(length);
}
