// Triple DES against openssl's des-ede3 (ECB, no padding) as the peer.
#include "TestSupport.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::RunCommand;

namespace {

std::string Hex(const uint8_t* b, size_t n) { return testsupport::ToHex(b, n); }

// Parses hex pairs into bytes. A trailing odd digit is dropped, and a non-hex pair makes stoi
// throw.
std::vector<uint8_t> Bytes(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// openssl's answer for one block, as hexadecimal.
std::string OpenSsl(const std::string& cipher, const std::string& extra, const std::string& key,
                    const std::string& block) {
  int status = -1;
  // xxd turns the hex into raw bytes. With -nopad, one 8-byte block goes in and exactly one comes
  // out. extra is empty for encryption and -d for decryption.
  std::string out = RunCommand("printf %s " + block + " | xxd -r -p | openssl enc " + cipher +
                                   " -nopad " + extra + " -K " + key + " | xxd -p",
                               &status);
  // A failing pipe is reported, but its output is still returned. xxd's trailing newline is
  // trimmed, so the text compares with Hex.
  EXPECT_EQ(status, 0) << cipher;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

struct Vector {
  const char* key;
  const char* block;
  const char* why;
};

// The keys cover three distinct parts, K1 = K2 = K3, K1 = K3, all zero, all ones, and the
// library's default key. The spaces in the last key are removed before use.
const Vector kVectors[] = {
    {"0123456789abcdef23456789abcdef01456789abcdef0123", "4e6f772069732074", "three keys"},
    {"0123456789abcdef0123456789abcdef0123456789abcdef", "4e6f772069732074", "K1 = K2 = K3"},
    {"000000000000000000000000000000000000000000000000", "0000000000000000", "all zero"},
    {"ffffffffffffffffffffffffffffffffffffffffffffffff", "ffffffffffffffff", "all ones"},
    {"5a3c96e10f72b84dc3196ea527d08b4491f62e58b70c63da", "0102030402015aa5",
     "the library's default key"},
    {"0123456789abcdef fedcba9876543210 0123456789abcdef", "0123456789abcdef", "K1 = K3"},
};

TEST(TripleDes, EqualsOpenSslBothWays) {
  for (const Vector& v : kVectors) {
    std::string key = v.key;
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    const std::string block = v.block;
    auto k = Bytes(key), in = Bytes(block);
    ASSERT_EQ(k.size(), 24u) << v.why;
    uint8_t out[8] = {}, back[8] = {};
    // Both calls return 0 for a 24-byte key and an 8-byte block.
    EXPECT_EQ(Lyr_TripleDES_Encrypt(in.data(), k.data(), out), 0);
    EXPECT_EQ(Hex(out, 8), OpenSsl("-des-ede3", "", key, block)) << v.why;
    // Decrypting the plaintext block directly is checked against openssl -d, not only the round
    // trip.
    EXPECT_EQ(Lyr_TripleDES_Decrypt(in.data(), k.data(), back), 0);
    EXPECT_EQ(Hex(back, 8), OpenSsl("-des-ede3", "-d", key, block)) << v.why;
    // Decrypting the encryption of the block must give back the original block.
    Lyr_TripleDES_Decrypt(out, k.data(), back);
    EXPECT_EQ(Hex(back, 8), block) << v.why << ": decryption undoes encryption";
  }
}

// With three equal keys, encrypt-decrypt-encrypt reduces to single DES, so the known single-DES
// result applies.
TEST(TripleDes, EqualKeysAreSingleDes) {
  // The published DES example: "Now is t" under 0123456789ABCDEF.
  const auto key = Bytes("0123456789abcdef0123456789abcdef0123456789abcdef");
  const auto in = Bytes("4e6f772069732074");
  uint8_t out[8];
  Lyr_TripleDES_Encrypt(in.data(), key.data(), out);
  EXPECT_EQ(Hex(out, 8), "3fa40e8a984d4815");
}

TEST(TripleDes, OutputMayBeTheInput) {
  const auto key = Bytes("0123456789abcdef23456789abcdef01456789abcdef0123");
  auto block = Bytes("4e6f772069732074");
  uint8_t separate[8];
  Lyr_TripleDES_Encrypt(block.data(), key.data(), separate);
  // Input and output share one buffer, and the result must equal the one computed into a separate
  // buffer.
  Lyr_TripleDES_Encrypt(block.data(), key.data(), block.data());
  EXPECT_EQ(Hex(block.data(), 8), Hex(separate, 8));
}

}  // namespace
