/*
 * Loopback socket helpers for the transport tests. Fd owns a descriptor and closes it when reset
 * or destroyed, and moving it hands ownership over. TcpListener and UdpPeer bind to 127.0.0.x,
 * where port 0 lets the system choose; they read the chosen port back and leave Fd empty on any
 * failure, so callers check ok(). The read helpers wait with poll against one steady-clock
 * deadline, so repeated partial reads share a single timeout instead of each starting a new one.
 */
#include "PortTestPeers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace porttest {
namespace {

// Builds an IPv4 socket address, with the port converted to network byte order.
sockaddr_in Loopback(const char* address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, address, &sa.sin_addr);
  return sa;
}

// Returns the bound port in host order, or 0 when getsockname fails. This is how a socket bound to
// port 0 learns its port.
uint16_t BoundPort(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

// Retries only when poll is interrupted by a signal. A positive result also covers hangup or error
// events, after which read reports end of stream or an error.
bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int rc;
  do {
    rc = poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

}  // namespace

// i*7 with an odd multiplier runs through all 256 byte values within each block of 256, and (i>>8)
// shifts each block. For example, with seed 0, i = 1 gives 7 and i = 256 gives (1792+1) mod 256 =
// 1.
Bytes Pattern(size_t n, uint8_t seed) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i * 7 + (i >> 8) + seed);
  return out;
}

// The function-local static gives every empty vector the same non-null address.
const uint8_t* DataOf(const Bytes& b) {
  static const uint8_t none = 0;
  return b.empty() ? &none : b.data();
}

// The self-move check keeps Reset from closing the descriptor being taken.
Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

int Fd::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// Closes the held descriptor, if any, before taking the new one. The default of -1 leaves the Fd
// empty.
void Fd::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

// Returns whatever arrived before the deadline, end of stream or an error, so the result may be
// shorter than n. Each read asks for at most the bytes still missing, so bytes beyond n stay in
// the socket for the next call.
Bytes ReadBytes(int fd, size_t n, int timeoutMs) {
  Bytes out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (out.size() < n) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // The remaining time is truncated to milliseconds, so less than 1 ms left counts as expired.
    if (left.count() <= 0 || !WaitReadable(fd, int(left.count()))) break;
    uint8_t buf[65536];
    size_t want = n - out.size() < sizeof buf ? n - out.size() : sizeof buf;
    ssize_t r = read(fd, buf, want);
    if (r <= 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  return out;
}

// Discards any data that arrives until read returns 0. An error or the deadline gives false.
bool ReadsEndOfStream(int fd, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitReadable(fd, int(left.count()))) return false;
    uint8_t buf[4096];
    ssize_t r = read(fd, buf, sizeof buf);
    if (r == 0) return true;
    if (r < 0) return false;
  }
}

// MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE. Partial
// sends continue from where they stopped, and an empty vector succeeds at once.
bool WriteBytes(int fd, const Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += size_t(w);
  }
  return true;
}

// Linger switched on with a zero timeout makes the close send a reset and drop any unsent data.
void ResetConnection(Fd& fd) {
  linger l{1, 0};
  setsockopt(fd.get(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
  fd.Reset();
}

// SO_REUSEADDR is set before bind. A failure of socket, bind or listen leaves fd_ empty and port_
// at 0.
TcpListener::TcpListener(int backlog, uint16_t port) {
  Fd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in sa = Loopback("127.0.0.1", port);
  int on = 1;  // a fixed port stays usable while old connections linger
  if (fd) setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (!fd || bind(fd.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      listen(fd.get(), backlog) != 0)
    return;
  port_ = BoundPort(fd.get());
  fd_ = std::move(fd);
}

// A failed accept4 returns -1, which yields an empty Fd just like a timeout does.
Fd TcpListener::Accept(int timeoutMs) {
  if (!fd_ || !WaitReadable(fd_.get(), timeoutMs)) return Fd();
  return Fd(accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
}

// The socket is closed on return, which releases the port. Another process could still take it
// afterwards.
uint16_t UnusedTcpPort() {
  Fd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in sa = Loopback("127.0.0.1", 0);
  if (!fd || bind(fd.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return 0;
  return BoundPort(fd.get());
}

UdpPeer::UdpPeer(const char* address, uint16_t port) {
  Fd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in sa = Loopback(address, port);
  if (!fd || bind(fd.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return;
  port_ = BoundPort(fd.get());
  fd_ = std::move(fd);
}

// Succeeds only when the whole datagram was sent in one call.
bool UdpPeer::SendTo(const char* address, uint16_t port, const Bytes& data) {
  sockaddr_in sa = Loopback(address, port);
  return sendto(fd_.get(), data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&sa),
                sizeof sa) == ssize_t(data.size());
}

// A 64 KiB buffer holds any UDP datagram. An empty datagram returns true with empty data, and each
// output pointer may be null.
bool UdpPeer::Receive(Bytes* data, std::string* fromAddress, uint16_t* fromPort, int timeoutMs) {
  if (!WaitReadable(fd_.get(), timeoutMs)) return false;
  uint8_t buf[65536];
  sockaddr_in from{};
  socklen_t len = sizeof from;
  ssize_t r = recvfrom(fd_.get(), buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
  if (r < 0) return false;
  if (data) data->assign(buf, buf + r);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
  if (fromAddress) *fromAddress = text;
  if (fromPort) *fromPort = ntohs(from.sin_port);
  return true;
}

// Each matching event adds 1, since the bool comparison converts to 0 or 1.
size_t CountNamed(const testsupport::EventRecorder& events, const std::string& kind,
                  LyrHandle handle, const std::string& name) {
  size_t n = 0;
  for (auto& e : events.Of(kind, handle)) n += e.name == name;
  return n;
}

}  // namespace porttest
