// The AirKiss datagram lengths, checked against the test's own decoder of
// the published scheme. Nothing here touches a network.
#include "AirkissDecoder.h"
#include "netconfig/AirkissState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace netconfigtest;

namespace {

std::vector<uint16_t> Encode(const char* ssid, const char* password, uint8_t random) {
  std::vector<uint16_t> lengths;
  // 50 guide, 20 magic and 30 data repeats, the counts AirkissPassLength assumes; a failed encode
  // is recorded and whatever lengths were produced are still returned.
  EXPECT_TRUE(EncodeAirkissSequence(ssid, password, random, 50, 20, 30, &lengths));
  return lengths;
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

TEST(AirkissCrc8, MatchesTheCatalogueCheckValue) {
  const std::vector<uint8_t> check = Text("123456789");
  EXPECT_EQ(ReferenceCrc8(check), 0xA1);
  EXPECT_EQ(Crc8Maxim(check.data(), check.size()), 0xA1);
  // Empty input, a lone zero, plain letters, and bytes with the top bit set, each compared with
  // the reference.
  for (const std::string& s : {std::string(), std::string(1, '\0'), std::string("ab"),
                               std::string("\xFF\x80\x01", 3)})
    EXPECT_EQ(Crc8Maxim(reinterpret_cast<const uint8_t*>(s.data()), s.size()),
              ReferenceCrc8(Text(s)));
}

// SSID "ab", no password: the block is r, 'a', 'b', three bytes in one piece.
TEST(AirkissSequence, LaysOutTheTwoLetterExample) {
  const uint8_t r = 0x5A;
  const std::vector<uint16_t> lengths = Encode("ab", "", r);
  // 200 guide and 80 magic lengths, then 30 data fields of 9: 4 prefix, 2 header and 3 block
  // bytes.
  ASSERT_EQ(lengths.size(), 200u + 80u + 30u * 9u);
  // i % 4 + 1 cycles 1, 2, 3, 4.
  for (size_t i = 0; i < 200; ++i) ASSERT_EQ(lengths[i], i % 4 + 1) << i;

  const uint8_t c = ReferenceCrc8(Text("ab"));
  // The block length 3 has high nibble 0, which is sent as 0x08, and low nibble 3, sent as 0x13.
  const std::vector<uint16_t> magic = {0x08, 0x13, uint16_t(0x20 + (c >> 4)),
                                       uint16_t(0x30 + (c & 0x0F))};
  for (size_t k = 0; k < 20; ++k)
    ASSERT_EQ(std::vector<uint16_t>(lengths.begin() + 200 + 4 * k,
                                    lengths.begin() + 204 + 4 * k),
              magic)
        << k;

  // The prefix CRC is over the password length, here 0.
  const uint8_t d = ReferenceCrc8({0x00});
  // Sequence 0's CRC covers its index 0 and the three block bytes, kept to 7 bits.
  const uint8_t s = ReferenceCrc8({0x00, r, 'a', 'b'}) & 0x7F;
  // Prefix 0x40 and 0x50 for length 0, then the header 0x80 + s and 0x80 + index 0, then each byte
  // offset by 0x100.
  const std::vector<uint16_t> data = {0x40,          0x50,     uint16_t(0x60 + (d >> 4)),
                                      uint16_t(0x70 + (d & 0x0F)), uint16_t(0x80 + s), 0x80,
                                      uint16_t(0x100 + r), 0x100 + 'a', 0x100 + 'b'};
  for (size_t k = 0; k < 30; ++k)
    ASSERT_EQ(std::vector<uint16_t>(lengths.begin() + 280 + 9 * k,
                                    lengths.begin() + 289 + 9 * k),
              data)
        << k;
}

TEST(AirkissSequence, DecodesBackToTheCredentials) {
  struct Case {
    std::string ssid, password;
    uint8_t random;
  } cases[] = {
      {"shop", "12345", 0x01},                            // block of 10: pieces 4, 4, 2
      {"abc", "", 0xFF},                                  // block of 4: one full piece
      {"abcd", "", 0x80},                                 // block of 5: a piece of 1
      {"Caf\xC3\xA9 Wi-Fi", "p\xC3\xA4ss w0rd!", 0x10},   // UTF-8 bytes
      {std::string(32, 'S'), std::string(63, 'p'), 0x7E},
      {"", "only-password", 0x33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ssid);
    const std::vector<uint16_t> lengths = Encode(c.ssid.c_str(), c.password.c_str(), c.random);
    // The decoder must accept exactly the count AirkissPassLength predicts.
    EXPECT_EQ(lengths.size(), AirkissPassLength(c.ssid.size(), c.password.size()));
    AirkissPass pass;
    std::string why;
    ASSERT_TRUE(DecodeAirkissPass(lengths, &pass, &why)) << why;
    EXPECT_EQ(pass.guideRepeats, 50);
    EXPECT_EQ(pass.magicRepeats, 20);
    EXPECT_EQ(pass.dataRepeats, 30);
    EXPECT_EQ(pass.ssid, c.ssid);
    EXPECT_EQ(pass.password, c.password);
    EXPECT_EQ(pass.randomByte, c.random);
  }
  // A block of ten bytes: 200 + 80 + 30 x (4 + 10 + 2 x 3).
  EXPECT_EQ(Encode("shop", "12345", 1).size(), 880u);
}

TEST(AirkissSequence, RefusesBlocksLongerThan255BytesAndMissingTexts) {
  std::vector<uint16_t> lengths = {7};
  const std::string s127(127, 's'), s128(128, 's');
  // 127 + 127 + 1 = 255 is accepted; with a 128-byte SSID the block is 256 and is refused.
  EXPECT_TRUE(EncodeAirkissSequence(s127.c_str(), s127.c_str(), 9, 50, 20, 30, &lengths));
  EXPECT_EQ(lengths.size(), AirkissPassLength(127, 127));  // a block of 255
  lengths = {7};
  EXPECT_FALSE(EncodeAirkissSequence(s128.c_str(), s127.c_str(), 9, 50, 20, 30, &lengths));
  // A 300-byte SSID is refused even with no password; the null SSID and null password calls are
  // refused too.
  EXPECT_FALSE(EncodeAirkissSequence(std::string(300, 's').c_str(), "", 9, 50, 20, 30, &lengths));
  EXPECT_FALSE(EncodeAirkissSequence(nullptr, "", 9, 50, 20, 30, &lengths));
  EXPECT_FALSE(EncodeAirkissSequence("ssid", nullptr, 9, 50, 20, 30, &lengths));
  EXPECT_EQ(lengths, std::vector<uint16_t>{7});
}

}  // namespace
