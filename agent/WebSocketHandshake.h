#pragma once
// The opening handshake of the agent's WebSocket server.
#include <string>

namespace handshake {

// The text after "Sec-WebSocket-Key:" up to the first CR (or the end), with
// its blanks left out. False when the request has no such header.
bool FindKey(const std::string& request, std::string* key);

// base64(SHA-1(key + the protocol's GUID)).
std::string AcceptText(const std::string& key);

// The 101 reply; with protocolLine the "Sec-WebSocket-Protocol: chat" line too.
std::string Reply(const std::string& accept, bool protocolLine);

// False when an Origin header names a web page other than one served by
// this computer (localhost, 127.0.0.1, [::1]), "null" or a file:// page.
// A request without Origin (not from a browser) passes.
bool OriginAllowed(const std::string& request, std::string* origin);

// The request for the log: the values of its Cookie, Authorization and
// Proxy-Authorization headers (any case, folded lines included) replaced.
std::string ForLog(const std::string& request);

}  // namespace handshake
