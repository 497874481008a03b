// The agent's WebSocket input: the bytes of one receive read as a frame, and
// as the handshake request that the first receive holds.
#include "WebSocketFrame.h"
#include "WebSocketHandshake.h"

#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char* payload = nullptr;
  int n = DecodeWebSocketFrame(data, size, &payload);
  std::unique_ptr<char[]> owned(payload);
  if (n >= 0) {
    if (!payload || size_t(n) + 2 > size || payload[n] != '\0') std::abort();
  } else if (payload || (n != kFrameRefused && n != kFrameIncomplete)) {
    std::abort();
  }

  // The server terminates what it received and reads it up to the first NUL.
  std::string request(reinterpret_cast<const char*>(data), size);
  request = request.c_str();
  std::string key, origin;
  if (handshake::FindKey(request, &key) && key.find(' ') != std::string::npos) std::abort();
  handshake::OriginAllowed(request, &origin);
  // Only header values are replaced: the request line stays as it came.
  std::string logged = handshake::ForLog(request);
  if (logged.substr(0, logged.find('\n')) != request.substr(0, request.find('\n'))) std::abort();
  return 0;
}
