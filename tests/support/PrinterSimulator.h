#pragma once
// A receipt printer of our family, played over a pty pair, a loopback TCP
// connection or a loopback UDP socket, for tests that need the printer's
// side of the conversation.
//
//   PrinterSimulator sim(PrinterSimulator::Link::Tcp);
//   LyrHandle h = Lyr_Port_OpenTcp(nullptr, "127.0.0.1", sim.Port(), 3000, 1);
//
// What it understands (everything it reads is also kept, byte for byte, in
// Received()):
// - device packets (03, type, command, parameter, length, XORs, data) with a
//   right header XOR: device information (20/0), the Triple-DES challenge
//   (20/1, answered under Options::key), flash reads (2C, served from
//   Options::flash), program blocks (2E, stored into Program() and
//   acknowledged), begin and end of a program (2F), battery level (3F/'V'),
//   serial number (3F/'N'), clear parameters (FD); packets 60, 61 and 64 are
//   only recorded. Replies carry type FE and the request's command and
//   parameter. SetDevicePacketHandler answers before these defaults.
// - the short challenge 1F 28 63 0A 00 + 10 bytes: answered with a type-1
//   status packet holding the answer under Options::key, followed by a
//   type-0 status packet with Options::deviceVersion.
// - DLE EOT n (10 04 n): one byte, Options::realTimeStatus[n - 1].
// - the print-result request GS ( H (1D 28 48 06 00 30 30 id0..id3): 37,
//   22 (or 23 when Options::printResultOk is false), id0..id3, 00.
// - the boot loader's "a", answered with "a" when Options::bootLoader is set.
// Any other byte is print data: recorded, not answered.
//
// Reply modes, switchable at any time: Normal; Silent (reads everything,
// answers nothing, sends no automatic status); Garbage (each answer is
// replaced by as many bytes of junk, never a valid packet); Truncated (each
// answer is cut to its first half).
//
// Automatic status: with Options::statusIntervalMs above 0 a type-0 packet
// goes out on connection and then at that interval (not in Silent mode).
//
// One thread runs the printer; every member may be called from the test's
// thread. A TCP simulator serves one connection at a time (a new one
// replaces the old); a UDP simulator answers the sender of the last
// datagram.
#include "SocatPty.h"
#include "TestSupport.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct DevicePacket {
  uint8_t type = 0;
  uint16_t command = 0;
  uint32_t parameter = 0;
  Bytes data;
};

// A device packet's bytes, built here independently of the library.
Bytes PackDevicePacket(uint8_t type, uint16_t command, uint32_t parameter, const Bytes& data);
// An automatic status packet: 'S', p1..p5, type, XOR.
Bytes AutoStatusPacket(uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5, uint8_t type);
// The library's built-in device key.
Bytes DefaultDeviceKey();

class PrinterSimulator {
 public:
  enum class Link { Pty, Tcp, Udp };
  enum class Reply { Normal, Silent, Garbage, Truncated };

  struct Options {
    Bytes key = DefaultDeviceKey();  // 24 bytes
    uint16_t deviceVersion = 2;
    std::string deviceInfo = "SIM-80 V2.10 2026";
    int statusIntervalMs = 0;
    uint8_t statusA = 0;  // type-0 p3
    uint8_t statusB = 0;  // type-0 p2
    uint8_t dotFactor = 8;
    uint8_t resolution1 = 203;
    uint8_t resolution2 = 180;
    bool answerTripleDesChallenge = true;
    Bytes realTimeStatus = {0x16, 0x12, 0x12, 0x12};
    bool printResultOk = true;
    Bytes flash;
    uint32_t flashReplySize = 256;
    std::string battery = "87";
    Bytes serialNumber = {'S', 'N', '0', '0', '4', '2'};
    bool bootLoader = false;
    std::string udpAddress = "127.0.0.1";
  };

  explicit PrinterSimulator(Link link);
  PrinterSimulator(Link link, Options options);
  ~PrinterSimulator();
  PrinterSimulator(const PrinterSimulator&) = delete;
  PrinterSimulator& operator=(const PrinterSimulator&) = delete;

  bool ok() const { return ok_; }
  // Where the library connects: the pty path, or the TCP or UDP port on
  // 127.0.0.1 (Options::udpAddress for UDP).
  const std::string& PortPath() const;
  uint16_t Port() const { return port_; }

  void SetReply(Reply mode) { reply_.store(mode); }
  void SetStatusInterval(int ms) { statusIntervalMs_.store(ms); }
  // The type-0 status bytes from now on (p3 and p2).
  void SetStatus(uint8_t statusA, uint8_t statusB);
  // Answers a device packet before the defaults: return true with the
  // bytes to send (empty for no answer), false to leave it to the defaults.
  using Handler = std::function<bool(const DevicePacket& request, Bytes* answer)>;
  void SetDevicePacketHandler(Handler handler);
  // The same for the printer commands it knows (short challenge, DLE EOT,
  // GS ( H), given their whole bytes.
  using CommandHandler = std::function<bool(const Bytes& command, Bytes* answer)>;
  void SetCommandHandler(CommandHandler handler);

  // Sends the bytes to the library now (in Silent mode too).
  void Send(const Bytes& bytes);

  Bytes Received() const;
  std::vector<DevicePacket> DevicePackets() const;
  size_t CountDevicePackets(uint16_t command) const;
  Bytes Program() const;
  void ClearReceived();
  // Waits until at least n bytes have arrived in all.
  bool WaitReceived(size_t n, int timeoutMs = 5000) const;
  // TCP: how many connections the library has closed; once it has, every
  // byte sent on them is in Received().
  int ClosedConnections() const { return closedConnections_.load(); }
  // Bytes that went to the library, in order.
  Bytes Sent() const;

 private:
  void Run();
  void Serve(const uint8_t* data, size_t n);
  void ParsePending();
  void Answer(Bytes bytes);
  void Transmit(const Bytes& bytes);
  void AnswerDevicePacket(const DevicePacket& p);
  // Answers a printer command through the handler or with the default.
  void AnswerCommand(const Bytes& command, const Bytes& standard);
  Bytes StatusPacket() const;
  int LinkFd() const;

  const Link link_;
  Options options_;
  bool ok_ = false;
  std::unique_ptr<SocatPty> pty_;
  int listenFd_ = -1;
  int connFd_ = -1;
  int udpFd_ = -1;
  uint16_t port_ = 0;
  uint32_t peerAddress_ = 0;
  uint16_t peerPort_ = 0;
  int wakeFd_ = -1;

  std::atomic<Reply> reply_{Reply::Normal};
  std::atomic<int> statusIntervalMs_{0};
  std::atomic<bool> stop_{false};
  std::atomic<int> closedConnections_{0};
  std::thread thread_;

  mutable std::mutex mutex_;  // guards everything below
  Bytes received_;
  Bytes pending_;
  Bytes sent_;
  std::vector<DevicePacket> packets_;
  Bytes program_;
  Bytes outbox_;
  Handler handler_;
  CommandHandler commandHandler_;
  uint8_t statusA_ = 0, statusB_ = 0;
};

}  // namespace testsupport
