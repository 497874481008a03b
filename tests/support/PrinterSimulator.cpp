/*
 * Plays a printer on one link: a pty, a loopback TCP listener, or a UDP socket. A background
 * thread polls a wake eventfd, the link and the listener. Bytes it reads go through Serve into the
 * received log and a parse buffer. ParsePending splits that buffer into device packets and
 * fixed-length commands and answers them through the handlers, then Answer, which applies the
 * reply mode, then Transmit. The test thread queues bytes with Send and changes settings through
 * setters under mutex_. The thread flushes the queue and sends a periodic status packet.
 */
#include "PrinterSimulator.h"

#include "DesCipher.h"
#include "DeviceProof.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Ten field bytes, then the header XOR and the data XOR, as PackDevicePacket lays them out.
constexpr size_t kSimHeaderSize = 12;

// A running XOR. Zero bytes give 0, so empty data has a data XOR of 0.
uint8_t Xor(const uint8_t* p, size_t n) {
  uint8_t x = 0;
  for (size_t i = 0; i < n; ++i) x ^= p[i];
  return x;
}

// The steady clock keeps status timing unaffected by changes to the wall clock.
uint64_t NowMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

sockaddr_in Address(const std::string& text, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, text.c_str(), &sa.sin_addr);
  return sa;
}

// After a bind to port 0, this reads back the port the kernel chose.
uint16_t BoundPort(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  return ntohs(sa.sin_port);
}

bool WriteAllFd(int fd, const uint8_t* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    // MSG_NOSIGNAL turns a closed TCP peer into an error instead of SIGPIPE. A pty descriptor is
    // not a socket and fails with ENOTSOCK, so write is used instead.
    ssize_t w = send(fd, data + done, n - done, MSG_NOSIGNAL);
    if (w < 0 && errno == ENOTSOCK) w = write(fd, data + done, n - done);
    if (w > 0) {
      done += size_t(w);
    } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

// Junk of the answer's size: no byte can start a status packet, and a
// device-packet start always comes with a wrong header XOR.
Bytes Junk(size_t n) {
  Bytes out(n);
  // The generator is seeded from n, so answers of the same size always get the same junk.
  uint32_t state = 0x2545F491u ^ uint32_t(n);
  for (size_t i = 0; i < n; ++i) {
    state = state * 1103515245u + 12345u;
    uint8_t b = uint8_t(state >> 16);
    // Bytes that could begin a device packet, a status packet, a print-result answer or a
    // boot-loader echo are replaced with 0x5F.
    if (b == 0x03 || b == 0x53 || b == 0x37 || b == 'a') b = 0x5F;
    out[i] = b;
  }
  // Answers of 11 bytes or more start like a device packet. The header XOR is inverted with 0xFF,
  // so ParsePending-style checks reject it and resync one byte on.
  if (n >= 11) {
    out[0] = 0x03;
    out[1] = 0xFE;
    out[10] = uint8_t(Xor(out.data(), 10) ^ 0xFF);
  }
  return out;
}

}  // namespace

Bytes PackDevicePacket(uint8_t type, uint16_t command, uint32_t parameter, const Bytes& data) {
  // 03, type, command as 2 little-endian bytes, parameter as 4 and length as 2. The length is cut
  // to 16 bits. Eight data bytes make a 20-byte packet.
  Bytes p = {0x03,
             type,
             uint8_t(command),
             uint8_t(command >> 8),
             uint8_t(parameter),
             uint8_t(parameter >> 8),
             uint8_t(parameter >> 16),
             uint8_t(parameter >> 24),
             uint8_t(data.size()),
             uint8_t(data.size() >> 8)};
  p.push_back(Xor(p.data(), 10));
  p.push_back(Xor(data.data(), data.size()));
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

Bytes AutoStatusPacket(uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5, uint8_t type) {
  // 53, five parameter bytes and the type, then the XOR of those seven: 8 bytes in all.
  Bytes p = {0x53, p1, p2, p3, p4, p5, type};
  p.push_back(Xor(p.data(), p.size()));
  return p;
}

Bytes DefaultDeviceKey() { return Bytes(kDefaultDeviceKey, kDefaultDeviceKey + kDeviceKeySize); }

PrinterSimulator::PrinterSimulator(Link link) : PrinterSimulator(link, Options()) {}

PrinterSimulator::PrinterSimulator(Link link, Options options)
    : link_(link), options_(std::move(options)) {
  statusIntervalMs_.store(options_.statusIntervalMs);
  statusA_ = options_.statusA;
  statusB_ = options_.statusB;
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // With a key of the wrong size or no eventfd, ok_ stays false and no thread is started.
  if (options_.key.size() != kDeviceKeySize || wakeFd_ < 0) return;
  switch (link_) {
    case Link::Pty:
      pty_ = std::make_unique<SocatPty>();
      ok_ = pty_->ok();
      break;
    case Link::Tcp: {
      // The listener is non-blocking, so the loop's accept4 returns at once when nobody is
      // connecting.
      listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      sockaddr_in sa = Address("127.0.0.1", 0);
      ok_ = listenFd_ >= 0 && bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
            listen(listenFd_, 4) == 0;
      if (ok_) port_ = BoundPort(listenFd_);
      break;
    }
    case Link::Udp: {
      udpFd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in sa = Address(options_.udpAddress, 0);
      ok_ = udpFd_ >= 0 && bind(udpFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
      if (ok_) port_ = BoundPort(udpFd_);
      break;
    }
  }
  // The thread starts only after every descriptor is in place.
  if (ok_) thread_ = std::thread([this] { Run(); });
}

PrinterSimulator::~PrinterSimulator() {
  // stop_ is set first and then the eventfd is poked, so Run leaves its poll and sees the flag.
  // Joining before the descriptors close keeps the thread from using a closed descriptor.
  stop_.store(true);
  if (wakeFd_ >= 0) {
    uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : {listenFd_, connFd_, udpFd_, wakeFd_})
    if (fd >= 0) close(fd);
}

const std::string& PrinterSimulator::PortPath() const {
  // Links other than the pty have no path and return an empty string.
  static const std::string none;
  return pty_ ? pty_->PortPath() : none;
}

void PrinterSimulator::SetStatus(uint8_t statusA, uint8_t statusB) {
  std::lock_guard<std::mutex> lock(mutex_);
  statusA_ = statusA;
  statusB_ = statusB;
}

void PrinterSimulator::SetDevicePacketHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

void PrinterSimulator::SetCommandHandler(CommandHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  commandHandler_ = std::move(handler);
}

void PrinterSimulator::AnswerCommand(const Bytes& command, const Bytes& standard) {
  // The handler is copied under the lock and called without it, so it may call locking members
  // such as Send. If it returns false, the standard answer is used.
  CommandHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handler = commandHandler_;
  }
  Bytes custom;
  Answer(handler && handler(command, &custom) ? custom : standard);
}

void PrinterSimulator::Send(const Bytes& bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    outbox_.insert(outbox_.end(), bytes.begin(), bytes.end());
  }
  uint64_t one = 1;
  (void)!write(wakeFd_, &one, sizeof one);
}

Bytes PrinterSimulator::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

Bytes PrinterSimulator::Sent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

std::vector<DevicePacket> PrinterSimulator::DevicePackets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return packets_;
}

size_t PrinterSimulator::CountDevicePackets(uint16_t command) const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const auto& p : packets_) n += p.command == command;
  return n;
}

Bytes PrinterSimulator::Program() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return program_;
}

void PrinterSimulator::ClearReceived() {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.clear();
  packets_.clear();
  sent_.clear();
}

bool PrinterSimulator::WaitReceived(size_t n, int timeoutMs) const {
  return WaitUntil([&] { return Received().size() >= n; }, timeoutMs);
}

// For TCP this is -1 until a client has connected.
int PrinterSimulator::LinkFd() const {
  switch (link_) {
    case Link::Pty: return pty_ ? pty_->FarFd() : -1;
    case Link::Tcp: return connFd_;
    case Link::Udp: return udpFd_;
  }
  return -1;
}

Bytes PrinterSimulator::StatusPacket() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The layout is 0, statusB, statusA, device version high byte, device version low byte, type 0.
  return AutoStatusPacket(0, statusB_, statusA_, uint8_t(options_.deviceVersion >> 8),
                          uint8_t(options_.deviceVersion), 0);
}

void PrinterSimulator::Transmit(const Bytes& bytes) {
  if (bytes.empty()) return;
  bool delivered = false;
  if (link_ == Link::Udp) {
    // Over UDP, nothing can be sent until a datagram has revealed the peer, so earlier bytes are
    // dropped.
    if (peerPort_ == 0) return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = peerAddress_;
    to.sin_port = htons(peerPort_);
    delivered = sendto(udpFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&to), sizeof to) == ssize_t(bytes.size());
  } else {
    int fd = LinkFd();
    delivered = fd >= 0 && WriteAllFd(fd, bytes.data(), bytes.size());
  }
  // Only bytes that were fully delivered enter the sent log.
  if (delivered) {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.insert(sent_.end(), bytes.begin(), bytes.end());
  }
}

void PrinterSimulator::Answer(Bytes bytes) {
  // Silent drops the answer. Garbage swaps it for junk of the same length. Truncated keeps the
  // first half, so an 8-byte packet becomes 4 bytes.
  switch (reply_.load()) {
    case Reply::Normal: break;
    case Reply::Silent: return;
    case Reply::Garbage: bytes = Junk(bytes.size()); break;
    case Reply::Truncated: bytes.resize(bytes.size() / 2); break;
  }
  Transmit(bytes);
}

void PrinterSimulator::AnswerDevicePacket(const DevicePacket& p) {
  Handler handler;
  {
    // The packet is recorded before any handler runs, so handled packets are still counted.
    std::lock_guard<std::mutex> lock(mutex_);
    packets_.push_back(p);
    handler = handler_;
  }
  Bytes custom;
  if (handler && handler(p, &custom)) {
    Answer(custom);
    return;
  }
  auto reply = [&](const Bytes& data) { Answer(PackDevicePacket(0xFE, p.command, p.parameter, data)); };
  switch (p.command) {
    // Parameter 0 answers with the device information. Parameter 1 answers with Triple DES of the
    // first 8 data bytes under the key, but only when that is enabled and at least 8 bytes came.
    // Otherwise there is no answer.
    case 0x20:
      if (p.parameter == 0) {
        reply(Bytes(options_.deviceInfo.begin(), options_.deviceInfo.end()));
      } else if (p.parameter == 1 && options_.answerTripleDesChallenge && p.data.size() >= 8) {
        Bytes answer(8);
        TripleDesEncrypt(p.data.data(), options_.key.data(), answer.data());
        reply(answer);
      }
      break;
    case 0x2C: {
      Bytes data;
      // This reads up to flashReplySize bytes from flash, starting at the parameter. The sum is
      // widened to 64 bits so it cannot wrap. A start past the end gives an empty answer.
      for (uint64_t a = p.parameter;
           a < options_.flash.size() && a < uint64_t(p.parameter) + options_.flashReplySize; ++a)
        data.push_back(options_.flash[size_t(a)]);
      reply(data);
      break;
    }
    case 0x2E: {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Writes the data into program_ at the parameter offset, growing program_ as needed.
        if (program_.size() < p.parameter + p.data.size()) program_.resize(p.parameter + p.data.size());
        std::copy(p.data.begin(), p.data.end(), program_.begin() + p.parameter);
      }
      reply({});
      break;
    }
    case 0x2F:
    case 0xFD: reply({}); break;
    case 0x3F:
      // 'V' answers with the battery bytes and 'N' with the serial number. Other parameters get no
      // answer.
      if (p.parameter == 'V') reply(Bytes(options_.battery.begin(), options_.battery.end()));
      if (p.parameter == 'N') reply(options_.serialNumber);
      break;
    default: break;  // 60, 61, 64 and unknown commands: no answer
  }
}

void PrinterSimulator::ParsePending() {
  // The loop runs until the buffer is empty or a recognised prefix still lacks bytes. An
  // unrecognised byte is dropped one at a time, so the parser resyncs on the next known start.
  for (;;) {
    Bytes& in = pending_;
    if (in.empty()) return;
    auto need = [&](size_t n) { return in.size() >= n; };
    auto consume = [&](size_t n) { in.erase(in.begin(), in.begin() + long(n)); };
    const uint8_t b = in[0];
    if (b == 0x03) {
      if (!need(kSimHeaderSize)) return;
      // A wrong header XOR drops only the first byte, so a real packet later in the buffer is
      // still found. The data XOR is not checked.
      if (Xor(in.data(), 10) != in[10]) {
        consume(1);
        continue;
      }
      const size_t n = size_t(in[8] | (in[9] << 8));
      if (!need(kSimHeaderSize + n)) return;
      DevicePacket p;
      p.type = in[1];
      p.command = uint16_t(in[2] | (in[3] << 8));
      p.parameter = uint32_t(in[4]) | (uint32_t(in[5]) << 8) | (uint32_t(in[6]) << 16) |
                    (uint32_t(in[7]) << 24);
      p.data.assign(in.begin() + kSimHeaderSize, in.begin() + long(kSimHeaderSize + n));
      consume(kSimHeaderSize + n);
      AnswerDevicePacket(p);
      continue;
    }
    if (b == 0x1F) {
      if (!need(3)) return;
      if (in[1] == 0x28 && in[2] == 0x63) {
        if (!need(15)) return;
        const Bytes command(in.begin(), in.begin() + 15);
        consume(15);
        const uint8_t* params = command.data() + 5;
        Bytes out;
        // Parameters that pass the check get a type-1 packet followed by a status packet. Others
        // get an empty standard answer, so nothing is sent unless a handler supplies bytes.
        if (IsShortChallengeParams(params)) {
          const uint16_t answer = ShortChallengeAnswer(params, options_.key.data());
          out = AutoStatusPacket(uint8_t(answer >> 8), uint8_t(answer), options_.dotFactor,
                                 options_.resolution1, options_.resolution2, 1);
          Bytes status = StatusPacket();
          out.insert(out.end(), status.begin(), status.end());
        }
        AnswerCommand(command, out);
        continue;
      }
      // The 9-byte label-adjustment command is consumed without an answer.
      if (in[1] == 0x28 && in[2] == 0x4C) {
        if (!need(9)) return;
        consume(9);
        continue;
      }
      consume(1);
      continue;
    }
    if (b == 0x10) {
      if (!need(3)) return;
      if (in[1] == 0x04) {
        const uint8_t n = in[2];
        const Bytes command(in.begin(), in.begin() + 3);
        consume(3);
        Bytes out;
        // n from 1 to the size of realTimeStatus answers with one byte. Any other n gives an empty
        // answer.
        if (n >= 1 && n <= options_.realTimeStatus.size()) out = {options_.realTimeStatus[n - 1]};
        AnswerCommand(command, out);
        continue;
      }
      // Clear-buffer (5 bytes) and clear-error (64 bytes) are consumed without an answer.
      if (in[1] == 0x05 && in[2] == 0xFF) {
        if (!need(5)) return;
        consume(5);
        continue;
      }
      if (in[1] == 0x05 && in[2] == 0x01) {
        if (!need(64)) return;
        consume(64);
        continue;
      }
      consume(1);
      continue;
    }
    if (b == 0x1D) {
      if (!need(3)) return;
      if (in[1] == 0x28 && in[2] == 0x48) {
        if (!need(11)) return;
        // The answer echoes the four id bytes of the request between the result code and 00.
        Bytes answer = {0x37, uint8_t(options_.printResultOk ? 0x22 : 0x23), in[7], in[8], in[9],
                        in[10], 0x00};
        const Bytes command(in.begin(), in.begin() + 11);
        consume(11);
        AnswerCommand(command, answer);
        continue;
      }
      consume(1);
      continue;
    }
    // The 'a' echo is given only in boot-loader mode. Otherwise the byte is just dropped.
    if (b == 'a' && options_.bootLoader) {
      consume(1);
      Answer({'a'});
      continue;
    }
    consume(1);
  }
}

void PrinterSimulator::Serve(const uint8_t* data, size_t n) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // received_ is shared with the test thread and needs the lock. pending_ is used only by the
    // run thread.
    received_.insert(received_.end(), data, data + n);
  }
  pending_.insert(pending_.end(), data, data + n);
  ParsePending();
}

void PrinterSimulator::Run() {
  uint64_t nextStatus = NowMs();
  while (!stop_.load()) {
    pollfd fds[3];
    int count = 0;
    fds[count++] = {wakeFd_, POLLIN, 0};
    const int linkFd = LinkFd();
    if (linkFd >= 0) fds[count++] = {linkFd, POLLIN, 0};
    if (listenFd_ >= 0) fds[count++] = {listenFd_, POLLIN, 0};
    // The 5 ms timeout bounds how late stop and the status timer are noticed. The non-blocking
    // eventfd is drained on every pass, set or not.
    poll(fds, nfds_t(count), 5);
    uint64_t drained;
    (void)!read(wakeFd_, &drained, sizeof drained);

    if (listenFd_ >= 0) {
      // A new connection replaces the old one. Partial input from the old one is cleared, and a
      // status packet is due at once.
      int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        if (connFd_ >= 0) close(connFd_);
        connFd_ = fd;
        pending_.clear();
        nextStatus = NowMs();
      }
    }
    // The read goes ahead only if the link descriptor was not replaced by the accept above,
    // because the one polled may have been closed there.
    if (linkFd >= 0 && linkFd == LinkFd()) {
      uint8_t buffer[4096];
      if (link_ == Link::Udp) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(udpFd_, buffer, sizeof buffer, MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&from), &len);
        if (n > 0) {
          peerAddress_ = from.sin_addr.s_addr;
          peerPort_ = ntohs(from.sin_port);
          Serve(buffer, size_t(n));
        }
      } else {
        ssize_t n = read(linkFd, buffer, sizeof buffer);
        if (n > 0) {
          Serve(buffer, size_t(n));
        } else if (n == 0 && link_ == Link::Tcp) {
          close(connFd_);
          connFd_ = -1;
          closedConnections_.fetch_add(1);
        } else if (n <= 0 && errno != EAGAIN && errno != EINTR) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a hung-up pty
        }
      }
    }
    Bytes out;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The queue is swapped out under the lock and transmitted outside it.
      out.swap(outbox_);
    }
    Transmit(out);
    const int interval = statusIntervalMs_.load();
    const bool connected = link_ == Link::Pty || (link_ == Link::Tcp && connFd_ >= 0) ||
                           (link_ == Link::Udp && peerPort_ != 0);
    // A pty counts as always connected. TCP counts once a client is accepted and UDP once a peer
    // is known. The next deadline is set from now, so a late pass never sends a burst of catch-up
    // packets.
    if (interval > 0 && connected && reply_.load() != Reply::Silent && NowMs() >= nextStatus) {
      Transmit(StatusPacket());
      nextStatus = NowMs() + uint64_t(interval);
    }
  }
}

}  // namespace testsupport
