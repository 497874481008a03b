// Broadcast configuration and AirKiss against a responder playing the
// printer on the other side of a veth pair. Every test but the first runs
// only inside the namespaces that the first one makes; none broadcasts on
// the host's network.
#include "AirkissDecoder.h"
#include "PrinterNetwork.h"
#include "netconfig/AirkissState.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace netconfigtest;
using testsupport::WaitUntil;

namespace {

constexpr uint16_t kConfigPort = 3289;
constexpr const char* kMacText = "00-11-22-33-44-55";
const Bytes kMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const Bytes kOtherMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x56};
const Bytes kRequestStart = {'E', 'P', 'S', 'O', 'N', 'S'};
const Bytes kAnswerStart = {'E', 'P', 'S', 'O', 'N', 's'};

TEST(PrinterNetwork, RunsTheExchangesBehindAVethPair) {
  RunInPrinterNetwork("UdpConfigInNamespace.*:AirkissInNamespace.*");
}

#define REQUIRE_PRINTER_NETWORK()                                           \
  if (!InPrinterNetwork())                                                  \
    GTEST_SKIP() << "run by PrinterNetwork inside its own namespaces";

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The printer's answer: the request's kind bytes, the count, the MAC where
// the kind keeps it, the rest filler.
Bytes Answer(const Bytes& request, uint32_t count, size_t macOffset, const Bytes& mac) {
  Bytes answer = Concat({kAnswerStart, Bytes(request.begin() + 6, request.begin() + 10),
                         {uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8),
                          uint8_t(count)}});
  answer.resize(14 + count, 0x5C);
  std::copy(mac.begin(), mac.end(), answer.begin() + long(macOffset));
  return answer;
}

struct Kind {
  const char* what;
  Bytes request;  // as it must arrive
  uint32_t answerCount;
  size_t macOffset;
  // Calls the export with these addresses, intervals and MAC.
  std::function<int32_t(const char* local, int32_t localPort, const char* remote, const char* mac,
                        int32_t resendMs, int32_t timeoutMs)>
      call;
};

std::vector<Kind> Kinds() {
  Bytes name(128, 0x00);
  const std::string text = "Front counter";
  std::copy(text.begin(), text.end(), name.begin());
  return {
      {"confirm",
       Concat({kRequestStart, {0, 0, 1, 0}, {0, 0, 0, 0x0B}, kMac, {0x01, 0x00, 0x12, 0x00, 0x00}}),
       11, 14,
       [](const char* local, int32_t localPort, const char* remote, const char* mac, int32_t resend,
          int32_t timeout) {
         return Lyr_UDPBroadcast_ConfirmConfiguration(local, localPort, remote, kConfigPort, mac,
                                                      resend, timeout);
       }},
      {"IP",
       Concat({kRequestStart, {0, 0, 0, 0x10}, {0, 0, 0, 0x15}, {0x01}, kMac, {0x00, 0x0C},
               {10, 210, 0, 2}, {255, 255, 255, 0}, {10, 210, 0, 1}}),
       23, 15,
       [](const char* local, int32_t localPort, const char* remote, const char* mac, int32_t resend,
          int32_t timeout) {
         return Lyr_UDPBroadcast_ConfigIP(local, localPort, remote, kConfigPort, mac, 1,
                                          "10.210.0.2", "255.255.255.0", "10.210.0.1", resend,
                                          timeout);
       }},
      {"name", Concat({kRequestStart, {3, 0, 0, 0}, {0, 0, 0, 0x86}, kMac, name}), 134, 14,
       [](const char* local, int32_t localPort, const char* remote, const char* mac, int32_t resend,
          int32_t timeout) {
         return Lyr_UDPBroadcast_ConfigName(local, localPort, remote, kConfigPort, mac,
                                            "Front counter", resend, timeout);
       }},
  };
}

TEST(UdpConfigInNamespace, EachRequestArrivesByteExactAndItsAnswerConfirmsIt) {
  REQUIRE_PRINTER_NETWORK();
  for (const Kind& kind : Kinds()) {
    // To the limited broadcast address and to the printer's own address.
    for (const char* remote : {"255.255.255.255", kPrinterAddress}) {
      SCOPED_TRACE(std::string(kind.what) + " to " + remote);
      PrinterResponder printer(kConfigPort, [&](const Datagram& d, PrinterResponder& self) {
        self.SendTo(d.fromAddress.c_str(), d.fromPort,
                    Answer(d.data, kind.answerCount, kind.macOffset, kMac));
      });
      ASSERT_TRUE(printer.ok());
      EXPECT_EQ(kind.call(nullptr, 0, remote, kMacText, 200, 5000), 1);
      const std::vector<Datagram> got = printer.Received();
      ASSERT_GE(got.size(), 1u);
      EXPECT_EQ(got[0].data, kind.request);
    }
  }
}

// Answers that do not confirm the request: the request goes out again after
// each resend interval and the call fails when the time is up.
TEST(UdpConfigInNamespace, AnswersForAnotherPrinterOrRequestAreIgnored) {
  REQUIRE_PRINTER_NETWORK();
  const std::vector<Kind> kinds = Kinds();
  const Kind& confirm = kinds[0];
  const Kind& ip = kinds[1];
  struct Case {
    const char* what;
    const Kind& kind;
    std::function<Bytes(const Bytes& request)> answer;
  } cases[] = {
      {"another MAC", confirm,
       [&](const Bytes& r) { return Answer(r, confirm.answerCount, confirm.macOffset, kOtherMac); }},
      {"another MAC (IP)", ip,
       [&](const Bytes& r) { return Answer(r, ip.answerCount, ip.macOffset, kOtherMac); }},
      {"the count of another kind", ip,
       [&](const Bytes& r) { return Answer(r, confirm.answerCount, ip.macOffset, kMac); }},
      {"the request sent back", confirm, [](const Bytes& r) { return r; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrinterResponder printer(kConfigPort, [&](const Datagram& d, PrinterResponder& self) {
      self.SendTo(d.fromAddress.c_str(), d.fromPort, c.answer(d.data));
    });
    ASSERT_TRUE(printer.ok());
    EXPECT_EQ(c.kind.call(nullptr, 0, "255.255.255.255", kMacText, 100, 700), 0);
    EXPECT_GE(printer.Count(), 2u);
  }
}

TEST(UdpConfigInNamespace, RightAnswerAfterAWrongOneSucceeds) {
  REQUIRE_PRINTER_NETWORK();
  const Kind confirm = Kinds()[0];
  std::atomic<int> requests{0};
  PrinterResponder printer(kConfigPort, [&](const Datagram& d, PrinterResponder& self) {
    const Bytes& mac = requests.fetch_add(1) == 0 ? kOtherMac : kMac;
    self.SendTo(d.fromAddress.c_str(), d.fromPort,
                Answer(d.data, confirm.answerCount, confirm.macOffset, mac));
  });
  ASSERT_TRUE(printer.ok());
  EXPECT_EQ(confirm.call(nullptr, 0, "255.255.255.255", kMacText, 100, 5000), 1);
  EXPECT_EQ(requests.load(), 2);
}

TEST(UdpConfigInNamespace, SilentNetworkFailsWhenTheTimeIsUp) {
  REQUIRE_PRINTER_NETWORK();
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    PrinterResponder printer(kConfigPort);  // hears, never answers
    ASSERT_TRUE(printer.ok());
    EXPECT_EQ(kind.call(nullptr, 0, "255.255.255.255", kMacText, 100, 500), 0);
    EXPECT_GE(printer.Count(), 2u);
    for (const Datagram& d : printer.Received()) EXPECT_EQ(d.data, kind.request);
  }
  // Nobody at all on the printer's side.
  EXPECT_EQ(Kinds()[0].call(nullptr, 0, "255.255.255.255", kMacText, 100, 300), 0);
}

// A socket bound to one local address hears no broadcasts on Linux; the
// local address still picks the interface and the answer still counts.
TEST(UdpConfigInNamespace, LocalAddressStillHearsBroadcastAnswers) {
  REQUIRE_PRINTER_NETWORK();
  const Kind confirm = Kinds()[0];
  for (int32_t localPort : {0, 3300}) {
    SCOPED_TRACE(localPort);
    PrinterResponder printer(kConfigPort, [&](const Datagram& d, PrinterResponder& self) {
      self.SendTo("255.255.255.255", d.fromPort,
                  Answer(d.data, confirm.answerCount, confirm.macOffset, kMac));
    });
    ASSERT_TRUE(printer.ok());
    EXPECT_EQ(confirm.call(kHostAddress, localPort, "255.255.255.255", kMacText, 200, 5000), 1);
    const std::vector<Datagram> got = printer.Received();
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0].fromAddress, kHostAddress);
    if (localPort != 0) {
      EXPECT_EQ(got[0].fromPort, localPort);
    }
  }
}

TEST(UdpConfigInNamespace, NothingIsSentForBadTextsOrAnAddressNoInterfaceHolds) {
  REQUIRE_PRINTER_NETWORK();
  PrinterResponder printer(kConfigPort, [](const Datagram& d, PrinterResponder& self) {
    self.SendTo(d.fromAddress.c_str(), d.fromPort, d.data);
  });
  ASSERT_TRUE(printer.ok());
  const char* b = "255.255.255.255";
  EXPECT_EQ(Lyr_UDPBroadcast_ConfirmConfiguration(nullptr, 0, b, kConfigPort, "00-11-22", 50, 300),
            0);
  EXPECT_EQ(Lyr_UDPBroadcast_ConfirmConfiguration(nullptr, 0, b, kConfigPort, nullptr, 50, 300), 0);
  EXPECT_EQ(Lyr_UDPBroadcast_ConfigIP(nullptr, 0, b, kConfigPort, kMacText, 0, "10.210.0.300",
                                      "255.255.255.0", "10.210.0.1", 50, 300),
            0);
  EXPECT_EQ(Lyr_UDPBroadcast_ConfigIP(nullptr, 0, b, kConfigPort, kMacText, 0, "10.210.0.3",
                                      "255.255.255.0", "gateway", 50, 300),
            0);
  EXPECT_EQ(Lyr_UDPBroadcast_ConfigName(nullptr, 0, b, kConfigPort, kMacText, nullptr, 50, 300), 0);
  EXPECT_EQ(Lyr_UDPBroadcast_ConfirmConfiguration("10.210.0.9", 0, b, kConfigPort, kMacText, 50,
                                                  300),
            0);
  EXPECT_EQ(Lyr_UDPBroadcast_ConfirmConfiguration("not an address", 0, b, kConfigPort, kMacText,
                                                  50, 300),
            0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(printer.Count(), 0u);
}

// --- AirKiss ---------------------------------------------------------------

constexpr uint16_t kAirkissPort = 10000;

// A printer in AirKiss mode: collects the lengths of one pass, decodes them
// and, when told to, echoes the random byte in twenty datagrams.
class AirkissPrinter {
 public:
  enum class Echo { None, RandomByte, OtherByte };

  AirkissPrinter(size_t passLength, Echo echo)
      : passLength_(passLength),
        echo_(echo),
        responder_(kAirkissPort, [this](const Datagram& d, PrinterResponder& self) {
          OnDatagram(d, self);
        }) {}

  bool ok() const { return responder_.ok(); }
  size_t Count() const { return responder_.Count(); }
  // The decoded pass, once one was complete.
  bool Decoded(AirkissPass* pass, std::string* why) {
    if (!WaitUntil([&] { return decoded_.load(); }, 10000)) {
      *why = "no whole pass arrived";
      return false;
    }
    *pass = pass_;
    *why = why_;
    return ok_;
  }

 private:
  void OnDatagram(const Datagram& d, PrinterResponder& self) {
    if (decoded_.load()) return;
    lengths_.push_back(uint16_t(d.data.size()));
    for (uint8_t b : d.data) zeroFilled_ = zeroFilled_ && b == 0;
    if (lengths_.size() < passLength_) return;
    ok_ = zeroFilled_ && DecodeAirkissPass(lengths_, &pass_, &why_);
    if (!zeroFilled_) why_ = "payload not zero-filled";
    if (ok_ && echo_ != Echo::None) {
      const uint8_t b = echo_ == Echo::RandomByte ? pass_.randomByte : uint8_t(~pass_.randomByte);
      for (int i = 0; i < 20; ++i) self.SendTo("255.255.255.255", kAirkissPort, {b});
    }
    decoded_.store(true);
  }

  const size_t passLength_;
  const Echo echo_;
  // Touched on the responder's thread only, read after decoded_.
  std::vector<uint16_t> lengths_;
  bool zeroFilled_ = true;
  AirkissPass pass_;
  std::string why_;
  bool ok_ = false;
  std::atomic<bool> decoded_{false};
  PrinterResponder responder_;  // last: stops before the members above go
};

// Makes every draw of the random source return one value for a scope.
class FixedRandom {
 public:
  explicit FixedRandom(uint32_t value) {
    value_.store(value);
    AirkissState::Instance().randomSource.store(&Draw);
  }
  ~FixedRandom() { AirkissState::Instance().randomSource.store(nullptr); }

 private:
  static uint32_t Draw() { return value_.load(); }
  static std::atomic<uint32_t> value_;
};
std::atomic<uint32_t> FixedRandom::value_{0};

TEST(AirkissInNamespace, PrinterThatEchoesTheRandomByteIsConfigured) {
  REQUIRE_PRINTER_NETWORK();
  const std::string ssid = "shop", password = "12345";
  AirkissPrinter printer(AirkissPassLength(ssid.size(), password.size()),
                         AirkissPrinter::Echo::RandomByte);
  ASSERT_TRUE(printer.ok());
  EXPECT_EQ(Lyr_Airkiss_ConfigWireless(ssid.c_str(), password.c_str(), 20000), 1);
  AirkissPass pass;
  std::string why;
  ASSERT_TRUE(printer.Decoded(&pass, &why)) << why;
  EXPECT_EQ(pass.guideRepeats, 50);
  EXPECT_EQ(pass.magicRepeats, 20);
  EXPECT_EQ(pass.dataRepeats, 30);
  EXPECT_EQ(pass.ssid, ssid);
  EXPECT_EQ(pass.password, password);
  EXPECT_NE(pass.randomByte, 0);
}

// The sender hears its own zero-filled broadcasts: with no printer they must
// never pass for an echo, whatever the random source gives.
TEST(AirkissInNamespace, NoPrinterNeverSucceeds) {
  REQUIRE_PRINTER_NETWORK();
  for (uint32_t draw : {0u, 255u, 256u, 510u}) {
    SCOPED_TRACE(draw);
    FixedRandom random(draw);
    PrinterResponder listener(kAirkissPort);  // hears, never echoes
    ASSERT_TRUE(listener.ok());
    EXPECT_EQ(Lyr_Airkiss_ConfigWireless("shop", "12345", 1), 0);
    EXPECT_GT(listener.Count(), 4u);  // it did send for its second
  }
}

TEST(AirkissInNamespace, EchoOfAnotherByteFails) {
  REQUIRE_PRINTER_NETWORK();
  AirkissPrinter printer(AirkissPassLength(2, 0), AirkissPrinter::Echo::OtherByte);
  ASSERT_TRUE(printer.ok());
  EXPECT_EQ(Lyr_Airkiss_ConfigWireless("ab", "", 4000), 0);
  AirkissPass pass;
  std::string why;
  EXPECT_TRUE(printer.Decoded(&pass, &why)) << why;
}

// The printer echoes the random byte as soon as it hears the first datagram
// (the test fixes the byte): one echo short of the twenty that prove it got
// the credentials is no success; twenty are.
TEST(AirkissInNamespace, FewerEchoesThanTheCountAreNoSuccess) {
  REQUIRE_PRINTER_NETWORK();
  FixedRandom random(0x41);
  const uint8_t echo = AirkissRandomByte(0x41);
  const struct {
    int echoes;
    int32_t result;
  } rows[] = {{19, 0}, {20, 1}};  // in this order: late echoes can only add
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.echoes) + " echoes");
    std::atomic<bool> echoed{false};
    PrinterResponder printer(kAirkissPort, [&](const Datagram&, PrinterResponder& self) {
      if (echoed.exchange(true)) return;
      for (int i = 0; i < row.echoes; ++i) self.SendTo("255.255.255.255", kAirkissPort, {echo});
    });
    ASSERT_TRUE(printer.ok());
    EXPECT_EQ(Lyr_Airkiss_ConfigWireless("ab", "", 1), row.result);
    EXPECT_TRUE(echoed.load());
  }
}

TEST(AirkissInNamespace, CancelEndsTheRunningCallAndTheNextOneStillWorks) {
  REQUIRE_PRINTER_NETWORK();
  {
    PrinterResponder listener(kAirkissPort);
    ASSERT_TRUE(listener.ok());
    std::atomic<int32_t> result{-1};
    std::thread call([&] { result.store(Lyr_Airkiss_ConfigWireless("ab", "", 60000)); });
    ASSERT_TRUE(WaitUntil([&] { return listener.Count() > 10; }));
    Lyr_Airkiss_CancelConfig();
    call.join();
    EXPECT_EQ(result.load(), 0);
  }
  AirkissPrinter printer(AirkissPassLength(2, 0), AirkissPrinter::Echo::RandomByte);
  ASSERT_TRUE(printer.ok());
  EXPECT_EQ(Lyr_Airkiss_ConfigWireless("ab", "", 20000), 1);
}

}  // namespace
