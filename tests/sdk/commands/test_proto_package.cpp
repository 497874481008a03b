// The device packet: building, the synchronous receive of the packet holder
// against a real peer, resynchronisation, and the debug text.
#include "PrinterSimulator.h"
#include "TestSupport.h"
#include "commands/CrcScrambler.h"
#include "commands/ProtoPackage.h"
#include "commands/ZukIOProtoPackage.h"
#include "port/ZukTcpClientIO_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

using testsupport::Bytes;
using testsupport::DevicePacket;
using testsupport::PackDevicePacket;
using testsupport::PrinterSimulator;

namespace {

// Packs through PackProtoPackage into a buffer of header plus data size, and checks that the
// reported length fills it exactly.
Bytes Pack(uint8_t type, uint16_t command, uint32_t parameter, const Bytes& data) {
  Bytes out(data.size() + kProtoHeaderSize);
  uint32_t n = 0;
  PackProtoPackage(type, command, parameter, uint32_t(data.size()), data.data(), out.data(), &n);
  EXPECT_EQ(n, out.size());
  return out;
}

TEST(ProtoPackage, BuildsBothChecks) {
  // Worked example: FF, 20, 0, "DEVICE??"; the XORs worked out by hand.
  const Bytes expected = {0x03, 0xFF, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0xD4, 0x18,
                          'D',  'E',  'V',  'I',  'C',  'E',  '?',  '?'};
  // The layout these bytes show: start 03, the type, then command, parameter and length low byte
  // first, the header XOR at offset 10, the data XOR at 11, then the data.
  EXPECT_EQ(Pack(0xFF, 0x20, 0, {'D', 'E', 'V', 'I', 'C', 'E', '?', '?'}), expected);
  // No data: 12 bytes, data check 00.
  const Bytes empty = Pack(0xFF, 0xFD, 0, {});
  ASSERT_EQ(empty.size(), 12u);
  EXPECT_EQ(empty[11], 0x00);
  // Multi-byte fields little-endian.
  const Bytes p = Pack(0xFE, 0x1234, 0xA1B2C3D4, Bytes(300, 1));
  EXPECT_EQ(Bytes(p.begin() + 2, p.begin() + 10),
            (Bytes{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x2C, 0x01}));
  // The library packer must match the test support's own PackDevicePacket byte for byte, since the
  // other tests build their expected packets with it.
  EXPECT_EQ(p, PackDevicePacket(0xFE, 0x1234, 0xA1B2C3D4, Bytes(300, 1)));
}

TEST(ProtoPackage, ResyncKeepsThePlausibleStart) {
  const Bytes good = PackDevicePacket(0xFE, 0x20, 0, {});
  struct Row {
    Bytes collected;
    Bytes kept;
    const char* why;
  } rows[] = {
      {{0x41}, {}, "no start at all"},
      {{0x41, 0x03}, {0x03}, "a start with nothing after it"},
      {{0x41, 0x03, 0xFE, 0x20}, {0x03, 0xFE, 0x20}, "a start with the expected type"},
      {{0x41, 0x03, 0x11, 0x03}, {0x03}, "a start with another type is skipped"},
      {[&] {
         Bytes b = {0x41};
         b.insert(b.end(), good.begin(), good.end());
         b[11] ^= 0xFF;  // the candidate's header XOR
         return b;
       }(),
       {}, "a whole header whose XOR is wrong"},
  };
  for (const Row& row : rows) {
    Bytes b = row.collected;
    // Resync moves what it keeps to the front of the buffer and returns the count. A lone 03 at
    // the end is kept because the rest of a header may still arrive; a start followed by another
    // type is dropped.
    const uint32_t kept = ZukIOProtoPackage::Resync(b.data(), uint32_t(b.size()), 0xFE);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + kept), row.kept) << row.why;
  }
}

TEST(ProtoPackage, DebugTextMasksThePassword) {
  Bytes packet = PackDevicePacket(0xFF, 0x61, 0, {'N', 0, 'p', 'w', 0});
  // 17 bytes: 12 of header and 5 of data, which are the name, a zero, the two password bytes and a
  // zero.
  std::string text = ProtoPackageDebugText(packet.data(), int(packet.size()));
  EXPECT_EQ(text.rfind("Send 17 Bytes: 03 FF 61 00 ", 0), 0u) << text;
  EXPECT_EQ(text.find("70 77"), std::string::npos) << "password bytes shown: " << text;
  Bytes other = PackDevicePacket(0xFF, 0x3F, 'V', {0xAB});
  // For other commands the data bytes are shown in hex.
  EXPECT_NE(ProtoPackageDebugText(other.data(), int(other.size())).find("AB "), std::string::npos);
  Bytes big = PackDevicePacket(0xFF, 0x2E, 0, Bytes(2000, 0x11));
  // A full hex dump of the 2012 bytes would run to about 6000 characters, so this bound shows the
  // text is cut.
  EXPECT_LE(ProtoPackageDebugText(big.data(), int(big.size())).size(), 3000u);
}

TEST(CrcScrambler, MaskFromTheKeyRestoresTheInput) {
  Bytes input = {0, 1, 2, 0x55, 0xAA, 0xFF, 0x80};
  Bytes out(input.size());
  const uint16_t key = CrcScramble(input.data(), uint32_t(input.size()), out.data());
  const uint8_t mask = CrcScramblerMask(key);
  // Every output byte is the input byte XORed with one mask derived from the returned key.
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(uint8_t(out[i] ^ mask), input[i]);
  // In place works too, and length 0 only makes a key.
  Bytes inPlace = input;
  const uint16_t key2 = CrcScramble(inPlace.data(), uint32_t(inPlace.size()), inPlace.data());
  for (size_t i = 0; i < inPlace.size(); ++i)
    EXPECT_EQ(uint8_t(inPlace[i] ^ CrcScramblerMask(key2)), input[i]);
  // Only checks that length 0 with null buffers returns without a crash.
  CrcScramble(nullptr, 0, nullptr);
}

// The holder on a TCP transport of its own, with the simulator as the peer.
class ProtoHolder : public ::testing::Test {
 protected:
  // The simulator must be listening before the transport connects, and the holder gets the
  // transport only once it is open.
  void SetUp() override {
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(tcp.Open(nullptr, "127.0.0.1", sim.Port(), 3000));
    holder.SetIO(&tcp);
  }
  void TearDown() override {
    // The holder drops its pointer before the transport closes. The members are destroyed holder
    // first, then transport, then simulator.
    holder.SetIO(nullptr);
    tcp.Close();
  }
  PrinterSimulator sim{PrinterSimulator::Link::Tcp};
  ZukTcpClientIO_win tcp;
  ZukIOProtoPackage holder;
};

TEST_F(ProtoHolder, RequestAndReplyRoundTrip) {
  uint8_t reply[64] = {};
  uint32_t n = 0;
  // The arguments after the data are the reply type 0xFE, the reply length out, the buffer and its
  // size, a 2000 ms timeout and 1 try.
  ASSERT_TRUE(holder.SendPackageAndRecvResponseWithRetry(
      0xFF, 0x20, 0, 8, reinterpret_cast<const uint8_t*>("DEVICE??"), 0xFE, &n, reply,
      sizeof reply, 2000, 1));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), n), "SIM-80 V2.10 2026");
  // 20 bytes: the 12-byte header and the 8 data bytes.
  ASSERT_TRUE(sim.WaitReceived(20));
  EXPECT_EQ(sim.Received(), PackDevicePacket(0xFF, 0x20, 0, {'D', 'E', 'V', 'I', 'C', 'E', '?', '?'}));
}

// A late answer to an earlier query comes first: it is no answer to this
// request. It costs the holder its try, and the next try takes the right
// reply.
TEST_F(ProtoHolder, ReplyToAnotherRequestIsPassedBy) {
  const Bytes info = {'S', 'I', 'M'};
  const struct {
    const char* what;
    Bytes stale;
  } rows[] = {
      // Clearing the parameters, whose parameter is 0 as well.
      {"another command", PackDevicePacket(0xFE, 0xFD, 0, {})},
      {"the same command, another parameter", PackDevicePacket(0xFE, 0x20, 1, Bytes(8, 0xC3))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Bytes right = PackDevicePacket(0xFE, 0x20, 0, info);
    Bytes both = row.stale;
    both.insert(both.end(), right.begin(), right.end());
    // Copies: the printer's thread runs it, also for a try the holder no
    // longer waits for.
    auto first = std::make_shared<std::atomic<bool>>(true);
    // Only the first matching request gets the stale packet in front of the right one; every later
    // request gets the right one alone. exchange makes that switch atomic across calls.
    sim.SetDevicePacketHandler([both, right, first](const DevicePacket& p, Bytes* answer) {
      if (p.command != 0x20 || p.parameter != 0) return false;
      *answer = first->exchange(false) ? both : right;
      return true;
    });
    uint8_t reply[64] = {};
    uint32_t n = 0;
    ASSERT_TRUE(holder.SendPackageAndRecvResponseWithRetry(
        0xFF, 0x20, 0, 8, reinterpret_cast<const uint8_t*>("DEVICE??"), 0xFE, &n, reply,
        sizeof reply, 2000, 2));
    EXPECT_EQ(Bytes(reply, reply + n), info);
  }
}

TEST_F(ProtoHolder, ReplyLongerThanTheBufferFails) {
  // Worked example: 40 data bytes into a buffer of 32.
  sim.Send(PackDevicePacket(0xFE, 0x3F, 'N', Bytes(40, 'x')));
  uint8_t data[32];
  uint16_t command = 0;
  uint32_t parameter = 0, length = 0;
  // The call fails but still reports the header's length 40 and its command.
  EXPECT_FALSE(holder.RecvPackage(0xFE, &command, &parameter, &length, data, sizeof data, 2000));
  EXPECT_EQ(length, 40u);
  EXPECT_EQ(command, 0x3F);
}

TEST_F(ProtoHolder, FindsThePacketBehindNoiseAndBrokenHeaders) {
  Bytes broken = PackDevicePacket(0xFE, 0x11, 0, {1});
  // Flipping one bit of the header XOR makes this header fail the check turned on below.
  broken[10] ^= 0x01;
  Bytes stream = {0x41, 0x03, 0x42};
  stream.insert(stream.end(), broken.begin(), broken.end());
  Bytes good = PackDevicePacket(0xFE, 0x22, 7, {9, 8, 7});
  stream.insert(stream.end(), good.begin(), good.end());
  holder.SetHeaderCheck(true);
  sim.Send(stream);
  uint8_t data[16] = {};
  uint16_t command = 0;
  uint32_t parameter = 0, length = 0;
  // With header checks on, the noise, the stray 03 and the broken packet are all skipped before
  // the good packet is found.
  ASSERT_TRUE(holder.RecvPackage(0xFE, &command, &parameter, &length, data, sizeof data, 2000));
  EXPECT_EQ(command, 0x22);
  EXPECT_EQ(parameter, 7u);
  EXPECT_EQ(Bytes(data, data + length), (Bytes{9, 8, 7}));
}

TEST_F(ProtoHolder, SilentPeerFailsAfterTheTimeOut) {
  sim.SetReply(PrinterSimulator::Reply::Silent);
  uint8_t reply[8];
  uint32_t n = 0;
  EXPECT_FALSE(holder.SendPackageAndRecvResponseWithRetry(0xFF, 0x20, 0, 0, nullptr, 0xFE, &n,
                                                          reply, sizeof reply, 500, 2));
  // 24 bytes are two 12-byte requests, one per try.
  EXPECT_TRUE(sim.WaitReceived(24)) << "both tries were sent";
}

TEST_F(ProtoHolder, ZeroTriesSendsNothing) {
  uint32_t n = 0;
  EXPECT_FALSE(holder.SendPackageAndRecvResponseWithRetry(0xFF, 0x20, 0, 0, nullptr, 0xFE, &n,
                                                          nullptr, 0, 500, 0));
  // With 0 tries, no byte reaches the peer within 200 ms.
  EXPECT_FALSE(sim.WaitReceived(1, 200));
}

}  // namespace
