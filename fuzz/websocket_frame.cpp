// The agent's WebSocket input: the bytes of one receive read as a frame, and
// as the handshake request that the first receive holds.
#include "WebSocketFrame.h"
#include "WebSocketHandshake.h"

#include <cctype>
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
  // Only the values of credential headers are replaced: a request naming
  // none of them is logged as it came.
  std::string logged = handshake::ForLog(request);
  std::string lower = request;
  for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("cookie") == std::string::npos &&
      lower.find("authorization") == std::string::npos && logged != request) {
    std::abort();
  }
  return 0;
}
