// The device key setting and the short-answer command.
#include "DeviceKey.h"
#include "TestSupport.h"
#include "ZukPortContext.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::DebugCapture;
using testsupport::RunCommand;
using testsupport::TempDir;

namespace {

// A 24-byte key in 48 hex digits, different from the built-in key.
const char* kOtherKey = "00112233445566778899aabbccddeeff0123456789abcdef";

std::string Hex(const uint8_t* b, size_t n) { return testsupport::ToHex(b, n); }

// Asks the library for the key it resolves right now and returns it as lower-case hex.
std::string KeyHex() {
  uint8_t key[kDeviceKeySize];
  GetDeviceKey(key);
  return Hex(key, sizeof key);
}

// Each test starts with neither setting and a private per-user folder.
class DeviceKey : public ::testing::Test {
 protected:
  // Points the per-user runtime folder at a fresh temporary directory, so each test sees only the
  // ini files it writes.
  void SetUp() override {
    unsetenv("SLIPFORGE_DEVICE_KEY");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  }
  // Later tests would see this test's key unless the environment setting is removed.
  void TearDown() override { unsetenv("SLIPFORGE_DEVICE_KEY"); }
  void WriteIni(const std::string& folder, const std::string& text) {
    // The folder is created owner-only (0700). An error from mkdir is ignored, so an existing
    // folder is reused.
    mkdir(folder.c_str(), 0700);
    std::ofstream(folder + "/slipforge.ini") << text;
  }
  TempDir runtime;
};

TEST_F(DeviceKey, SettingsInTheirOrder) {
  EXPECT_EQ(KeyHex(), Hex(kDefaultDeviceKey, kDeviceKeySize)) << "built-in without a setting";
  // The Key under [Port] must be ignored. The lower-case section name and the spaces around the
  // key show that the lookup accepts both.
  WriteIni(runtime / "slipforge", "[Port]\nKey=nothing\n[device]\n key = " + std::string(kOtherKey) + "\n");
  EXPECT_EQ(KeyHex(), kOtherKey) << "from slipforge.ini, section Device";
  // Upper-case hex in the environment is accepted. The result compares in lower case because ToHex
  // writes lower case.
  setenv("SLIPFORGE_DEVICE_KEY", "FFEEDDCCBBAA99887766554433221100FEDCBA9876543210", 1);
  EXPECT_EQ(KeyHex(), "ffeeddccbbaa99887766554433221100fedcba9876543210") << "the environment first";
}

TEST_F(DeviceKey, MalformedValueFallsBackWithoutShowingIt) {
  // Too short, not hexadecimal, and two digits too long. Each must fall back to the built-in key,
  // and the value must not appear in the debug output.
  for (const char* bad : {"12345", "zz112233445566778899aabbccddeeff0123456789abcdef",
                          "00112233445566778899aabbccddeeff0123456789abcdef00"}) {
    setenv("SLIPFORGE_DEVICE_KEY", bad, 1);
    DebugCapture debug;
    EXPECT_EQ(KeyHex(), Hex(kDefaultDeviceKey, kDeviceKeySize)) << bad;
    EXPECT_EQ(debug.Text().find(bad), std::string::npos) << "the value was logged";
  }
}

TEST_F(DeviceKey, FolderThatIsALinkIsNotRead) {
  TempDir elsewhere;
  WriteIni(elsewhere / "real", "[Device]\nKey=" + std::string(kOtherKey) + "\n");
  // The runtime slipforge folder is a symbolic link to a folder that holds a valid ini. The key
  // read must still be the built-in one.
  ASSERT_EQ(symlink((elsewhere / "real").c_str(), (runtime / "slipforge").c_str()), 0);
  EXPECT_EQ(KeyHex(), Hex(kDefaultDeviceKey, kDeviceKeySize));
}

TEST_F(DeviceKey, ChallengeAnswerIsComputedUnderTheConfiguredKey) {
  setenv("SLIPFORGE_DEVICE_KEY", kOtherKey, 1);
  // Constructing a context fills challenge and expectedChallengeAnswer. The answer must be Triple
  // DES of the challenge under the key configured at that moment.
  ZukPortContext context;
  uint8_t key[kDeviceKeySize], expected[8];
  ASSERT_TRUE(ParseDeviceKey(kOtherKey, key));
  Lyr_TripleDES_Encrypt(context.challenge, key, expected);
  EXPECT_EQ(Hex(context.expectedChallengeAnswer, 8), Hex(expected, 8));
}

// The answer is the first two bytes of Triple DES over parameters 2 to 9,
// as openssl computes it.
TEST_F(DeviceKey, ShortAnswerCommandAgreesWithOpenSsl) {
  // Ten parameter bytes in hex: 44 50 ('D' 'P'), then a1 b2 c3 d4, transport code 02, and the
  // fixed 01 5a a5.
  const std::string params = "4450a1b2c3d4020" "15aa5";
  // Dropping the first four hex digits leaves the 8-byte block of parameters 2 to 9.
  const std::string block = params.substr(4);
  for (const std::string& key : {Hex(kDefaultDeviceKey, kDeviceKeySize), std::string(kOtherKey)}) {
    setenv("SLIPFORGE_DEVICE_KEY", key.c_str(), 1);
    int status = -1;
    const std::string cipher = RunCommand("printf %s " + block +
                                              " | xxd -r -p | openssl enc -des-ede3 -nopad -K " +
                                              key + " | xxd -p",
                                          &status);
    ASSERT_EQ(status, 0);
    // The first four hex digits are the first two cipher bytes read as a big-endian number. The
    // tool prints that number in decimal followed by a newline.
    const unsigned expected = unsigned(std::stoul(cipher.substr(0, 4), nullptr, 16));
    const std::string out = RunCommand(std::string(SHORT_ANSWER_TOOL) + " " + params, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, std::to_string(expected) + "\n") << key;
  }
}

// The tool exits 2 for an argument it cannot parse and 1 for a well-formed one it rejects.
TEST_F(DeviceKey, ShortAnswerCommandRefusesOtherInput) {
  struct Row {
    const char* argument;
    int status;
  } rows[] = {
      {"4450a1b2c3d4", 2},                  // too short
      {"4450a1b2c3d402015aa5ff", 2},        // too long
      {"4450a1b2c3d40201 5aa", 2},          // not hexadecimal
      {"4451a1b2c3d402015aa5", 1},          // not our fixed bytes
      {"4450a1b2c3d404015aa5", 1},          // transport code above 3
  };
  for (const Row& row : rows) {
    int status = -1;
    // The quotes keep the argument with a space as one word. stderr is discarded.
    RunCommand(std::string(SHORT_ANSWER_TOOL) + " '" + row.argument + "' 2>/dev/null", &status);
    EXPECT_EQ(status, row.status) << row.argument;
  }
}

}  // namespace
