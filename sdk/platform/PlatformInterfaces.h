#pragma once
#include <string>
#include <vector>

namespace platform {

// The IPv4 addresses of this machine's interfaces that can send a
// broadcast: up, broadcast-capable and not loopback; dotted, in the
// system's order.
std::vector<std::string> LocalBroadcastIPv4Addresses();

}  // namespace platform
