// The broadcast configuration's texts, set requests and answer matching.
// Nothing here touches a network.
#include "netconfig/UdpConfigState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends each part in the order given, so an expected request can be written as a list of its
// fields.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Copies only the first length bytes of the request buffer, so bytes beyond the request's length
// never take part in a comparison.
Bytes RequestBytes(const UdpConfigRequest& r) { return Bytes(r.bytes, r.bytes + r.length); }

const Bytes kRequestStart = {0x45, 0x50, 0x53, 0x4F, 0x4E, 0x53};  // "EPSONS"
const Bytes kAnswerStart = {0x45, 0x50, 0x53, 0x4F, 0x4E, 0x73};   // "EPSONs"
const Bytes kMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const char* const kMacText = "00-11-22-33-44-55";

// The cases pin down the parser: the separator may be '-' or ':', hex digits of either case are
// read, and text after the sixth group is ignored. A leading space, a short last group or a group
// of one digit fails, because each group is read at its fixed place.
TEST(MacText, ReadsSixHexGroupsAtFixedPlaces) {
  struct Case {
    const char* text;
    bool ok;
    Bytes mac;
  } cases[] = {
      {"00-11-22-33-44-55", true, kMac},
      {"a0:B1:c2:D3:e4:F5", true, {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}},
      {"ff-ff-ff-ff-ff-ff-and-more", true, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"00-11-22", false, {}},
      {"00-11-22-33-44-5", false, {}},
      {"0G-11-22-33-44-55", false, {}},
      {"0-11-22-33-44-556", false, {}},
      {" 00-11-22-33-44-5", false, {}},
      {"", false, {}},
      {nullptr, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    // The output is prefilled with 9s so that a failed parse can be checked for leaving all six
    // bytes untouched.
    uint8_t mac[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(ParseMacText(c.text, mac), c.ok);
    const Bytes expected = c.ok ? c.mac : Bytes(6, 9);  // untouched on failure
    EXPECT_EQ(Bytes(mac, mac + 6), expected);
  }
}

// The cases accept leading zeros up to three digits ("010" reads as 10) and reject four digits,
// values above 255, empty groups, signs, letters, trailing spaces and any group count other than
// four.
TEST(IpText, ReadsFourDecimalGroups) {
  struct Case {
    const char* text;
    bool ok;
    Bytes address;
  } cases[] = {
      {"192.168.1.50", true, {192, 168, 1, 50}},
      {"0.0.0.0", true, {0, 0, 0, 0}},
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"010.001.1.0", true, {10, 1, 1, 0}},
      {"256.1.1.1", false, {}},
      {"1.2.3", false, {}},
      {"1.2.3.4.5", false, {}},
      {"1.2.3.4 ", false, {}},
      {"1..3.4", false, {}},
      {"1.2.3.0004", false, {}},
      {"-1.2.3.4", false, {}},
      {"a.b.c.d", false, {}},
      {"", false, {}},
      {nullptr, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    uint8_t address[4] = {9, 9, 9, 9};
    EXPECT_EQ(ParseIpText(c.text, address), c.ok);
    const Bytes expected = c.ok ? c.address : Bytes(4, 9);  // untouched on failure
    EXPECT_EQ(Bytes(address, address + 4), expected);
  }
}

// Expected bytes laid out field by field from the request table.
TEST(SetRequests, HoldTheirFieldsAtTheirOffsets) {
  // All four requests are built from the same MAC text, so each expected layout below places the
  // same six MAC bytes.
  UdpConfigRequest confirm, ipFixed, ipOther, name;
  ASSERT_TRUE(BuildConfirmConfigurationRequest(kMacText, &confirm));
  ASSERT_TRUE(BuildConfigIPRequest(kMacText, 1, "192.168.1.50", "255.255.255.0", "192.168.1.1",
                                   &ipFixed));
  ASSERT_TRUE(BuildConfigIPRequest(kMacText, 0, "10.0.0.7", "255.0.0.0", "10.0.0.1", &ipOther));
  ASSERT_TRUE(BuildConfigNameRequest(kMacText, "Till 3", &name));
  // The name field is 128 bytes wide: the name's bytes followed by zeros.
  Bytes paddedName = {'T', 'i', 'l', 'l', ' ', '3'};
  paddedName.resize(128, 0x00);

  // In each case the fourth header group equals the request's length minus 14, and answerCount is
  // the body size the answer is expected to carry. For example, confirm is 6+4+4+6+5 = 25 bytes,
  // so both the group and the count are 11 (0x0B). The IP request has one extra byte before the
  // MAC, which is why its macOffset is 15 instead of 14. Its length is 35 and its count is 21
  // (0x15), while answerCount is 23.
  struct Case {
    const char* what;
    const UdpConfigRequest& request;
    Bytes expected;
    uint32_t answerCount;
    int macOffset;
  } cases[] = {
      {"confirm", confirm,
       Concat({kRequestStart, {0x00, 0x00, 0x01, 0x00}, {0x00, 0x00, 0x00, 0x0B}, kMac,
               {0x01, 0x00, 0x12, 0x00, 0x00}}),
       11, 14},
      {"IP, mode 1", ipFixed,
       Concat({kRequestStart, {0x00, 0x00, 0x00, 0x10}, {0x00, 0x00, 0x00, 0x15}, {0x01}, kMac,
               {0x00, 0x0C}, {192, 168, 1, 50}, {255, 255, 255, 0}, {192, 168, 1, 1}}),
       23, 15},
      {"IP, mode 0", ipOther,
       Concat({kRequestStart, {0x00, 0x00, 0x00, 0x10}, {0x00, 0x00, 0x00, 0x15}, {0x01}, kMac,
               {0x80, 0x08}, {10, 0, 0, 7}, {255, 0, 0, 0}, {10, 0, 0, 1}}),
       23, 15},
      {"name", name,
       Concat({kRequestStart, {0x03, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x86}, kMac,
               paddedName}),
       134, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RequestBytes(c.request), c.expected);
    EXPECT_EQ(c.request.answerCount, c.answerCount);
    EXPECT_EQ(c.request.macOffset, c.macOffset);
  }
}

// 126 and 127 characters are kept whole, while 128 and 200 are cut to 127. Byte 147, the last byte
// of the field, is therefore zero every time. The field starts at 20, which is 6+4+4+6.
TEST(SetRequests, NameIsCutTo127BytesAndAlwaysEndsWithZero) {
  for (size_t length : {size_t(126), size_t(127), size_t(128), size_t(200)}) {
    SCOPED_TRACE(length);
    std::string text(length, 'n');
    UdpConfigRequest request;
    ASSERT_TRUE(BuildConfigNameRequest(kMacText, text.c_str(), &request));
    ASSERT_EQ(request.length, 148);
    const Bytes field(request.bytes + 20, request.bytes + 148);
    Bytes expected(std::min<size_t>(length, 127), 'n');
    expected.resize(128, 0x00);
    EXPECT_EQ(field, expected);
  }
}

// The same request object is reused across the calls. Each failing build (a short MAC, an address
// group of 400, a mask with three groups, a null gateway, name or MAC) is expected to leave the
// length at 0.
TEST(SetRequests, TextsThatDoNotParseLeaveNothingToSend) {
  UdpConfigRequest r;
  EXPECT_FALSE(BuildConfirmConfigurationRequest("00-11-22", &r));
  EXPECT_EQ(r.length, 0);
  EXPECT_FALSE(BuildConfigIPRequest("00-11-22", 0, "1.2.3.4", "255.0.0.0", "1.2.3.1", &r));
  EXPECT_FALSE(BuildConfigIPRequest(kMacText, 0, "1.2.3.400", "255.0.0.0", "1.2.3.1", &r));
  EXPECT_FALSE(BuildConfigIPRequest(kMacText, 0, "1.2.3.4", "255.0.0", "1.2.3.1", &r));
  EXPECT_FALSE(BuildConfigIPRequest(kMacText, 0, "1.2.3.4", "255.0.0.0", nullptr, &r));
  EXPECT_EQ(r.length, 0);
  EXPECT_FALSE(BuildConfigNameRequest(kMacText, nullptr, &r));
  EXPECT_FALSE(BuildConfigNameRequest(nullptr, "name", &r));
  EXPECT_EQ(r.length, 0);
}

// A well-formed answer to the request, from the printer with this MAC.
Bytes AnswerTo(const UdpConfigRequest& request, const Bytes& mac) {
  // Built as: the answer start, then the request's bytes 6 to 9, then answerCount as four
  // big-endian bytes, then filler up to 14+count bytes, with the MAC written at macOffset. For
  // confirm this gives 14+11 = 25 bytes, with the MAC at 14 to 19.
  Bytes answer = kAnswerStart;
  answer.insert(answer.end(), request.bytes + 6, request.bytes + 10);
  const uint32_t count = request.answerCount;
  answer.insert(answer.end(), {uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8),
                               uint8_t(count)});
  // The 0xA5 filler keeps the bytes that are not MAC bytes nonzero.
  answer.resize(14 + count, 0xA5);
  std::copy(mac.begin(), mac.end(), answer.begin() + request.macOffset);
  return answer;
}

TEST(SetAnswers, CountOnlyForTheRequestAndThePrinterTheyName) {
  UdpConfigRequest confirm, ip, name;
  ASSERT_TRUE(BuildConfirmConfigurationRequest(kMacText, &confirm));
  ASSERT_TRUE(BuildConfigIPRequest(kMacText, 0, "1.2.3.4", "255.0.0.0", "1.2.3.1", &ip));
  ASSERT_TRUE(BuildConfigNameRequest(kMacText, "x", &name));
  const Bytes otherMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x56};

  // Each helper takes its vector by value, so every case changes its own copy of a fresh answer.
  auto mutate = [](Bytes b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
  };
  auto cut = [](Bytes b, size_t n) {
    b.resize(n);
    return b;
  };
  auto grow = [](Bytes b) {
    b.push_back(0);
    return b;
  };
  // Each negative case breaks one condition. Byte 5 set to 'S' turns the answer start into the
  // request start, since the two starts differ only at byte 5 (0x53 versus 0x73). Byte 8 is one of
  // the kind bytes. Byte 13 is the low byte of the count, changing 11 into 12. Sizes of 24, 26, 14
  // and 13 bytes miss the 25 that the count implies.
  struct Case {
    const char* what;
    const UdpConfigRequest& request;
    Bytes answer;
    bool counts;
  } cases[] = {
      {"confirm answer, 25 bytes", confirm, AnswerTo(confirm, kMac), true},
      {"IP answer, 37 bytes", ip, AnswerTo(ip, kMac), true},
      {"name answer, 148 bytes", name, AnswerTo(name, kMac), true},
      {"another printer", confirm, AnswerTo(confirm, otherMac), false},
      {"another printer (IP)", ip, AnswerTo(ip, otherMac), false},
      {"answer to another kind", ip, AnswerTo(confirm, kMac), false},
      {"the request itself", confirm, RequestBytes(confirm), false},
      {"request start", confirm, mutate(AnswerTo(confirm, kMac), 5, 'S'), false},
      {"kind bytes differ", confirm, mutate(AnswerTo(confirm, kMac), 8, 0x02), false},
      {"count not the expected", confirm, mutate(AnswerTo(confirm, kMac), 13, 0x0C), false},
      {"shorter than its count", confirm, cut(AnswerTo(confirm, kMac), 24), false},
      {"longer than its count", confirm, grow(AnswerTo(confirm, kMac)), false},
      {"header only", confirm, cut(AnswerTo(confirm, kMac), 14), false},
      {"shorter than a header", confirm, cut(AnswerTo(confirm, kMac), 13), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsAnswerTo(c.request, c.answer.data(), int(c.answer.size())), c.counts);
  }
  // A null buffer or a negative length is expected to be rejected before any byte is read.
  EXPECT_FALSE(IsAnswerTo(confirm, nullptr, 25));
  EXPECT_FALSE(IsAnswerTo(confirm, AnswerTo(confirm, kMac).data(), -1));
}

}  // namespace
