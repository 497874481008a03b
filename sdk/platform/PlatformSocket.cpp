/*
 * Implements the header's IPv4 socket calls on non-blocking descriptors. Each call takes a
 * DescriptorUse guard and tries the system call at once. When the call would block, it waits
 * through WaitUntilReady on the Descriptor against a deadline fixed once per call from TickMs.
 * Failures reach the caller's *error through Fail and FailCount, and every option setter funnels
 * into SetOption.
 */
#include "platform/PlatformSocket.h"

#include "platform/PlatformClock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// The outcome of a wait: ready, out of time, shut down by a close, or failed.
enum class Ready { Yes, Timeout, Closing, Failed };

// Waits for the events until the deadline (0: none) in poll-sized slices.
Ready WaitUntilReady(Descriptor& socket, short events, uint64_t deadline) {
  for (;;) {
    int slice = -1;
    if (deadline != 0) {
      uint64_t now = TickMs();
      if (now >= deadline) return Ready::Timeout;
      uint64_t left = deadline - now;
      // The slice is capped at INT_MAX because the wait takes an int. A Timeout answer loops to
      // recompute what is left, so a 3,000,000,000 ms wait runs as a 2,147,483,647 ms slice and
      // then one of 852,516,353.
      slice = left > uint64_t(INT_MAX) ? INT_MAX : int(left);
    }
    switch (socket.WaitFor(events, slice)) {
      case Descriptor::Wait::Ready: return Ready::Yes;
      case Descriptor::Wait::Shutdown: return Ready::Closing;
      case Descriptor::Wait::Error: return Ready::Failed;
      case Descriptor::Wait::Timeout: break;
    }
  }
}

// The deadline is an absolute TickMs value, so all retries inside one call share one time budget.
// A time-out of 0 gives deadline 0, meaning no limit.
uint64_t DeadlineAfter(uint64_t timeoutMs) { return timeoutMs == 0 ? 0 : TickMs() + timeoutMs; }

int WaitError(Ready r) {
  switch (r) {
    case Ready::Timeout: return ETIMEDOUT;
    case Ready::Closing: return ESHUTDOWN;
    // Failed passes on the current errno value.
    default: return errno;
  }
}

// Stores the code only when the caller gave a place for it, then returns the failure value (false
// here, -1 in FailCount).
bool Fail(int* error, int value) {
  if (error) *error = value;
  return false;
}

long FailCount(int* error, int value) {
  if (error) *error = value;
  return -1;
}

// The descriptor in use, or the reason there is none.
int UseError(const Descriptor& socket) { return socket.IsShutdown() ? ESHUTDOWN : EBADF; }

bool SetOption(Descriptor& socket, int level, int name, const void* value, socklen_t size,
               int* error) {
  // The guard is held while Fd() is used. When it cannot be taken, the call fails with ESHUTDOWN
  // after a close and EBADF otherwise.
  DescriptorUse use(socket);
  if (!use) return Fail(error, UseError(socket));
  if (::setsockopt(socket.Fd(), level, name, value, size) != 0) return Fail(error, errno);
  return true;
}

bool SetInt(Descriptor& socket, int level, int name, int value, int* error) {
  return SetOption(socket, level, name, &value, sizeof value, error);
}

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = address;
  sa.sin_port = htons(port);
  return sa;
}

}  // namespace

int SocketCreate(bool datagram) {
  return ::socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC,
                  datagram ? IPPROTO_UDP : IPPROTO_TCP);
}

uint32_t DottedAddressOrBroadcast(const char* text) {
  in_addr a{};
  if (!text || ::inet_aton(text, &a) == 0) return INADDR_BROADCAST;
  return a.s_addr;
}

bool ResolveHostIPv4(const char* host, uint32_t* address) {
  if (!host || !*host || !address) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // The stream hint stops getaddrinfo from listing each address once per socket type; a dotted
  // text comes back as itself.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &result) != 0 || !result) return false;
  bool found = false;
  for (addrinfo* ai = result; ai; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET && ai->ai_addr) {
      *address = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
      found = true;
      break;
    }
  }
  ::freeaddrinfo(result);
  return found;
}

bool IsGroupAddress(uint32_t address) {
  const uint32_t host = ntohl(address);
  if (host == INADDR_ANY || host == INADDR_BROADCAST || IN_MULTICAST(host)) return true;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    if (!(i->ifa_flags & IFF_BROADCAST) || !i->ifa_broadaddr ||
        i->ifa_broadaddr->sa_family != AF_INET)
      continue;
    found = reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr == address;
  }
  ::freeifaddrs(list);
  return found;
}

bool SocketBind(Descriptor& socket, const char* address, uint16_t port, int* error) {
  in_addr a{};
  a.s_addr = htonl(INADDR_ANY);
  // A null or empty text keeps INADDR_ANY; unreadable text fails with EINVAL before the descriptor
  // is touched.
  if (address && *address && ::inet_aton(address, &a) == 0) return Fail(error, EINVAL);
  DescriptorUse use(socket);
  if (!use) return Fail(error, UseError(socket));
  sockaddr_in sa = MakeAddress(a.s_addr, port);
  if (::bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
    return Fail(error, errno);
  return true;
}

bool SocketSetFlag(Descriptor& socket, SocketFlag flag, bool on, int* error) {
  // Any flag other than ReuseAddress and Broadcast maps to SO_KEEPALIVE.
  int name = flag == SocketFlag::ReuseAddress ? SO_REUSEADDR
             : flag == SocketFlag::Broadcast  ? SO_BROADCAST
                                              : SO_KEEPALIVE;
  return SetInt(socket, SOL_SOCKET, name, on ? 1 : 0, error);
}

bool SocketSetBufferSize(Descriptor& socket, bool receive, int32_t bytes, int* error) {
  return SetInt(socket, SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, bytes, error);
}

bool SocketSetTimeout(Descriptor& socket, bool receive, uint32_t timeoutMs, int* error) {
  timeval tv{};
  tv.tv_sec = time_t(timeoutMs / 1000);
  // For example, 2500 ms becomes 2 s and 500000 µs.
  tv.tv_usec = suseconds_t(timeoutMs % 1000) * 1000;
  return SetOption(socket, SOL_SOCKET, receive ? SO_RCVTIMEO : SO_SNDTIMEO, &tv, sizeof tv, error);
}

bool SocketSetLinger(Descriptor& socket, bool on, uint16_t seconds, int* error) {
  linger l{};
  l.l_onoff = on ? 1 : 0;
  l.l_linger = seconds;
  return SetOption(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l, error);
}

bool SocketSetKeepAliveValues(Descriptor& socket, bool on, uint32_t idleMs, uint32_t intervalMs,
                              int* error) {
  if (!SetInt(socket, SOL_SOCKET, SO_KEEPALIVE, on ? 1 : 0, error)) return false;
  // Turning keep-alive off leaves the idle and interval options as they were.
  if (!on) return true;
  auto seconds = [](uint32_t ms) {
    uint64_t s = (uint64_t(ms) + 999) / 1000;
    // Milliseconds round up to seconds: 1500 gives 2, 0 gives 1, and anything above 32767 s is
    // capped.
    return s < 1 ? 1 : s > 32767 ? 32767 : int(s);  // the kernel's range
  };
  return SetInt(socket, IPPROTO_TCP, TCP_KEEPIDLE, seconds(idleMs), error) &&
         SetInt(socket, IPPROTO_TCP, TCP_KEEPINTVL, seconds(intervalMs), error);
}

bool SocketShutdownSend(Descriptor& socket, int* error) {
  DescriptorUse use(socket);
  if (!use) return Fail(error, UseError(socket));
  if (::shutdown(socket.Fd(), SHUT_WR) != 0) return Fail(error, errno);
  return true;
}

bool SocketConnect(Descriptor& socket, uint32_t address, uint16_t port, int32_t timeoutMs,
                   int* error) {
  DescriptorUse use(socket);
  if (!use) return Fail(error, UseError(socket));
  const int fd = socket.Fd();
  sockaddr_in sa = MakeAddress(address, port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return true;
  // On a non-blocking socket, EINPROGRESS and EINTR both mean the attempt goes on in the
  // background, so the code waits for writability.
  if (errno != EINPROGRESS && errno != EINTR) return Fail(error, errno);
  Ready r = WaitUntilReady(socket, POLLOUT, timeoutMs > 0 ? DeadlineAfter(uint64_t(timeoutMs)) : 0);
  if (r != Ready::Yes) return Fail(error, WaitError(r));
  int so = 0;
  socklen_t len = sizeof so;
  // Writability only says the attempt ended; SO_ERROR holds its result, for instance ECONNREFUSED.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &len) != 0) return Fail(error, errno);
  if (so != 0) return Fail(error, so);
  return true;
}

long SocketSend(Descriptor& socket, const uint8_t* data, size_t length, uint32_t timeoutMs,
                int* error) {
  DescriptorUse use(socket);
  if (!use) return FailCount(error, UseError(socket));
  const int fd = socket.Fd();
  const uint64_t deadline = DeadlineAfter(timeoutMs);
  size_t sent = 0;
  int failure = 0;
  while (sent < length) {
    // MSG_DONTWAIT keeps each call from blocking whatever the socket's flags; waiting happens only
    // through the Descriptor.
    ssize_t w = ::send(fd, data + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w >= 0) {
      // A stream may take part of the data: with 10000 bytes, a first send of 6000 leaves the loop
      // to send the last 4000 once there is room.
      sent += size_t(w);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      failure = errno;
      break;
    }
    Ready r = WaitUntilReady(socket, POLLOUT, deadline);
    if (r != Ready::Yes) {
      failure = WaitError(r);
      break;
    }
  }
  // Once any byte has gone out, the count is returned and *error is untouched, so time running out
  // midway shows as a short count. An empty buffer returns 0.
  if (sent > 0 || failure == 0) return long(sent);
  return FailCount(error, failure);
}

long SocketSendTo(Descriptor& socket, const uint8_t* data, size_t length, uint32_t address,
                  uint16_t port, uint32_t timeoutMs, int* error) {
  DescriptorUse use(socket);
  if (!use) return FailCount(error, UseError(socket));
  const int fd = socket.Fd();
  const uint64_t deadline = DeadlineAfter(timeoutMs);
  sockaddr_in sa = MakeAddress(address, port);
  for (;;) {
    ssize_t w = ::sendto(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT,
                         reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    // A datagram leaves whole or not at all, so one successful sendto ends the call.
    if (w >= 0) return long(w);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return FailCount(error, errno);
    Ready r = WaitUntilReady(socket, POLLOUT, deadline);
    if (r != Ready::Yes) return FailCount(error, WaitError(r));
  }
}

long SocketReceive(Descriptor& socket, uint8_t* buffer, size_t size, uint32_t timeoutMs,
                   uint32_t* fromAddress, uint16_t* fromPort, int* error) {
  DescriptorUse use(socket);
  if (!use) return FailCount(error, UseError(socket));
  const int fd = socket.Fd();
  const uint64_t deadline = DeadlineAfter(timeoutMs);
  for (;;) {
    sockaddr_in from{};
    // The address is zeroed and its length reset on each pass, since recvfrom overwrites both.
    socklen_t fromLength = sizeof from;
    ssize_t r = ::recvfrom(fd, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                           &fromLength);
    if (r >= 0) {
      if (fromAddress) *fromAddress = from.sin_addr.s_addr;
      if (fromPort) *fromPort = from.sin_port;
      return long(r);
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return FailCount(error, errno);
    // Waits for input against the same deadline, then retries the receive.
    Ready w = WaitUntilReady(socket, POLLIN, deadline);
    if (w != Ready::Yes) return FailCount(error, WaitError(w));
  }
}

}  // namespace platform
