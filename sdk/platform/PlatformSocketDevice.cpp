/*
 * Decides whether a dotted text names one local address, and ties a socket to the interface
 * holding such an address. It finds the interface's name with getifaddrs, then applies it with
 * SO_BINDTODEVICE while holding the descriptor's use guard.
 */
#include "platform/PlatformSocketDevice.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

bool NamesOneLocalAddress(const char* address) {
  in_addr a{};
  return address && *address && ::inet_aton(address, &a) != 0 && a.s_addr != htonl(INADDR_ANY);
}

bool SocketBindToInterfaceOf(Descriptor& socket, const char* address, int* error) {
  auto fail = [error](int value) {
    if (error) *error = value;
    return false;
  };
  in_addr wanted{};
  if (!address || ::inet_aton(address, &wanted) == 0) return fail(EINVAL);
  char name[IF_NAMESIZE] = {};
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return fail(errno);
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_name) continue;
    if (reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr != wanted.s_addr)
      continue;
    // The name is copied before freeifaddrs releases the list. Copying at most IF_NAMESIZE-1 bytes
    // into the zeroed buffer keeps it terminated, and the first interface holding the address is
    // used.
    std::strncpy(name, i->ifa_name, sizeof name - 1);
    break;
  }
  ::freeifaddrs(list);
  // An empty name means no IPv4 interface holds the address.
  if (!name[0]) return fail(EADDRNOTAVAIL);
  DescriptorUse use(socket);
  if (!use) return fail(socket.IsShutdown() ? ESHUTDOWN : EBADF);
  if (::setsockopt(socket.Fd(), SOL_SOCKET, SO_BINDTODEVICE, name, socklen_t(std::strlen(name))) !=
      0)
    return fail(errno);
  return true;
}

}  // namespace platform
