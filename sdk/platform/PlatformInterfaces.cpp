/*
 * Collects the dotted IPv4 addresses of interfaces that are up, broadcast-capable and not
 * loopback, in one pass over the getifaddrs list.
 */
#include "platform/PlatformInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform {

std::vector<std::string> LocalBroadcastIPv4Addresses() {
  std::vector<std::string> addresses;
  ifaddrs* list = nullptr;
  // If the interface query fails, the result is an empty list, not an error.
  if (getifaddrs(&list) != 0) return addresses;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // Entries with no address, or with a family other than IPv4, are skipped.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_BROADCAST) ||
        (i->ifa_flags & IFF_LOOPBACK))
      continue;
    char text[INET_ADDRSTRLEN];
    auto* in = reinterpret_cast<sockaddr_in*>(i->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) addresses.emplace_back(text);
  }
  freeifaddrs(list);
  return addresses;
}

}  // namespace platform
