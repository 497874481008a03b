// Settings packets: the frame, the Wi-Fi station payload and the hardware
// packet, through the exports and through the holder on a memory port as
// the settings tool's pages use it. Expected bytes are the packet layouts
// and their worked examples; XOR bytes worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "CommandTestUtil.h"
#include "ShortWritePort.h"
#include "commands/ZukHardwareSettings.h"
#include "commands/ZukIOSettingPackage.h"
#include "port/ZukMemoryIO.h"
#include "slipforge.h"

using namespace commandtest;

namespace {

// A frame is 1F 28 0F, a 16-bit little-endian length of payload plus one, the payload, then the
// XOR of the payload bytes: 1F ^ 4B ^ 01 = 55 with length 04 00, so a 3-byte payload takes 9 bytes
// in all.
TEST(SettingPackage, FramesThePayloadWithLengthAndXor) {
  struct Frame {
    const char* payload;
    const char* packet;
  };
  // The empty payload still gets length 1 and a checksum of 00, six bytes in all.
  const Frame frames[] = {
      {"1F 4B 01", "1F 28 0F 04 00 1F 4B 01 55"},
      {"", "1F 28 0F 01 00 00"},
  };
  for (const Frame& f : frames) {
    const Bytes payload = Hex(f.payload), packet = Hex(f.packet);
    // Filling with EE means any byte the packer skipped would show in the hex compare.
    Bytes out(packet.size(), 0xEE);
    uint32_t needed = 0;
    EXPECT_TRUE(PackSettingPackage(payload.data(), uint32_t(payload.size()), out.data(),
                                   uint32_t(out.size()), &needed));
    EXPECT_EQ(needed, packet.size());
    EXPECT_EQ(ToHex(out), ToHex(packet));
  }
}

// A refused call leaves the buffer as it was, while needed is reported on the failing path as well
// as on success.
TEST(SettingPackage, TooSmallOrTooLongWritesNothingButReportsTheLength) {
  const Bytes payload = Hex("1F 4B 01");
  Bytes out(8, 0xEE);
  uint32_t needed = 0;
  // Eight bytes is one short of the 3 + 6 this payload needs.
  EXPECT_FALSE(PackSettingPackage(payload.data(), 3, out.data(), 8, &needed));
  EXPECT_EQ(needed, 9u);
  EXPECT_EQ(out, Bytes(8, 0xEE));

  // The length field holds n + 1 in 16 bits.
  const Bytes big(0xFFFF, 0x41);
  // The room is big enough here, so only the length field decides the result.
  Bytes room(0xFFFF + 6);
  // 0xFFFF + 1 does not fit the 16-bit length field, so the call fails though needed still reports
  // n + 6.
  EXPECT_FALSE(PackSettingPackage(big.data(), 0xFFFF, room.data(), uint32_t(room.size()), &needed));
  EXPECT_EQ(needed, 0xFFFFu + 6);
  EXPECT_TRUE(PackSettingPackage(big.data(), 0xFFFE, room.data(), uint32_t(room.size()), &needed));
  // The largest payload accepted gives a length field of FF FF.
  EXPECT_EQ(ToHex(Bytes(room.begin(), room.begin() + 5)), "1F 28 0F FF FF");
}

TEST(SettingPackage, XorChecksum) {
  const Bytes bytes = Hex("1F 4B 01 80");
  // 1F ^ 4B ^ 01 is 55, and 55 ^ 80 is D5.
  EXPECT_EQ(ZukIOSettingPackage::calcXorChecksum(bytes.data(), 4), 0xD5);
  // A zero length gives 00, the XOR identity, and so does a null pointer with length 0.
  EXPECT_EQ(ZukIOSettingPackage::calcXorChecksum(bytes.data(), 0), 0x00);
  EXPECT_EQ(ZukIOSettingPackage::calcXorChecksum(nullptr, 0), 0x00);
}

struct HardwareCase {
  const char* name;
  std::function<void(ZukHardwareSettings&)> fill;
  const char* packet;
};

// In each packet, bytes 2 to 5 hold the presence mask big-endian, byte 10 holds 13 hex, which
// equals 19, the count of field bytes 11 to 29, and byte 30 is the XOR of those field bytes only;
// the header takes no part, which is why the cleared record ends in 00.
const HardwareCase kHardware[] = {
    {"Cleared", [](ZukHardwareSettings&) {},
     "1F 53 00 00 00 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00"},
    {"PrintSpeed120",
     [](ZukHardwareSettings& s) {
       s.printSpeedPresent = 1;
       // Presence bit 8 lands in byte 4 as 01, and 120 is 78 in both the speed byte and the
       // checksum.
       s.printSpeed = 120;
     },
     "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 78 00 00 00 00 00 "
     "78"},
    {"PrintSpeedOver255IsSentAs0",
     [](ZukHardwareSettings& s) {
       s.printSpeedPresent = 1;
       // 300 does not fit the one speed byte and goes out as 00, while its presence bit is still
       // set.
       s.printSpeed = 300;
     },
     "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00"},
    // Mask bits 11 and 12: cover lock, then font enlargement.
    {"CoverLockIsBit11", [](ZukHardwareSettings& s) { s.coverLockModePresent = 5; },
     "1F 53 00 00 08 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00"},
    {"FontEnlargementIsBit12", [](ZukHardwareSettings& s) { s.fontMaxEnlargementPresent = -1; },
     "1F 53 00 00 10 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00"},
    {"MotorStepDetectionIsBit13", [](ZukHardwareSettings& s) { s.motorStepDetectionPresent = 1; },
     "1F 53 00 00 20 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00"},
    {"EveryFieldAndFlag",
     [](ZukHardwareSettings& s) {
       // Setting the 14 presence ints that start at bluetoothFunctionPresent sets mask bits 0 to
       // 13, which reads as 00 00 3F FF.
       int32_t* flags = &s.bluetoothFunctionPresent;
       for (int i = 0; i < 14; ++i) flags[i] = 1;
       s.bluetoothFunction = 1;
       s.cutterFunction = 2;
       // 80 goes out as 0A, that is 80 divided by 8; the -8 below likewise gives FF.
       s.maxHeatDot = 80;  // 0A
       // The two-byte times are big-endian: 0x1234 as 12 34 and 300 as 01 2C.
       s.heatOnTime = 0x1234;
       s.heatOffTime = 300;
       s.paperEndingFunction = 3;
       s.usbFunction = 4;
       // Count 3 shifted to bit 25, on time 1000 (3E8) in bits 12 to 23 and off time 500 (1F4) in
       // bits 0 to 11 make 0x063E81F4, sent big-endian.
       s.beepCount = 3;  // with 1000 and 500: 06 3E 81 F4
       s.beepOnTime = 1000;
       s.beepOffTime = 500;
       s.printSpeed = 120;
       s.printMode = 5;
       // Cut modes 1, 2 and 3 go out as the letters h, f and r, hex 68, 66 and 72, any other value
       // as 00; the cut mode cases show the field is packed even with its presence bit clear.
       s.cutMode = 2;  // 'f'
       s.fontMaxEnlargement = 6;
       s.coverLockMode = 7;
       s.motorStepDetection = 8;
     },
     "1F 53 00 00 3F FF 00 00 00 00 13 01 02 0A 12 34 01 2C 03 04 06 3E 81 F4 78 05 66 07 06 08 "
     "5A"},
    {"CutModeLetters", [](ZukHardwareSettings& s) { s.cutMode = 1; },
     "1F 53 00 00 00 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 68 00 00 00 "
     "68"},
    {"CutModeR", [](ZukHardwareSettings& s) { s.cutMode = 3; },
     "1F 53 00 00 00 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 72 00 00 00 "
     "72"},
    {"CutModeOtherIsNone", [](ZukHardwareSettings& s) { s.cutMode = 4; },
     "1F 53 00 00 00 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00"},
    // Only the low bits of each field: 7 of the beep count (bit 24 stays 0),
    // 12 of its times.
    {"BeepFieldsKeepTheirLowBits",
     [](ZukHardwareSettings& s) {
       // Only bit 0 of 0x81 survives the 7-bit count, giving 02 in the top byte; 0x1FFF keeps FFF
       // and 0x1001 keeps 001, so the word is 02 FF F0 01 and the checksum FF ^ 02 ^ FF ^ F0 ^ 01
       // is F3.
       s.beepCount = 0x81;
       s.beepOnTime = 0x1FFF;
       s.beepOffTime = 0x1001;
       s.maxHeatDot = -8;
     },
     "1F 53 00 00 00 00 00 00 00 00 13 00 00 FF 00 00 00 00 00 00 02 FF F0 01 00 00 00 00 00 00 "
     "F3"},
};

void PrintTo(const HardwareCase& c, std::ostream* os) { *os << c.name; }

class HardwarePacket : public testing::TestWithParam<HardwareCase> {};

TEST_P(HardwarePacket, PacksTheRecord) {
  ZukHardwareSettings s;
  // Filling with 5A before Reset checks that Reset clears every byte that reaches the packet, or
  // the Cleared case would pick up stray 5A values.
  std::memset(&s, 0x5A, sizeof s);
  s.Reset();
  GetParam().fill(s);
  Bytes out(31, 0xEE);
  uint32_t needed = 0, written = 0;
  // On success the return value, needed and written all report the 31-byte size.
  EXPECT_EQ(PackHardwareSettingsPackage(s, out.data(), 31, &needed, &written), 31);
  EXPECT_EQ(needed, 31u);
  EXPECT_EQ(written, 31u);
  EXPECT_EQ(ToHex(out), ToHex(Hex(GetParam().packet)));
}

INSTANTIATE_TEST_SUITE_P(Records, HardwarePacket, testing::ValuesIn(kHardware),
                         [](const testing::TestParamInfo<HardwareCase>& info) {
                           return info.param.name;
                         });

TEST(HardwarePacketRoom, TooSmallOrNullWritesNothing) {
  ZukHardwareSettings s;
  s.Reset();
  Bytes out(31, 0xEE);
  uint32_t needed = 0, written = 7;
  // One byte short: the call returns 0, needed still says 31, written goes from its sentinel 7 to
  // 0 and the buffer keeps its EE fill.
  EXPECT_EQ(PackHardwareSettingsPackage(s, out.data(), 30, &needed, &written), 0);
  EXPECT_EQ(needed, 31u);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(out, Bytes(31, 0xEE));
  // A null buffer fails the same way, even with room given as 31.
  EXPECT_EQ(PackHardwareSettingsPackage(s, nullptr, 31, &needed, &written), 0);
  EXPECT_EQ(written, 0u);
}

struct ExportCase {
  const char* name;
  std::function<int32_t(LyrHandle)> call;
  int32_t result;
  const char* bytes;
};

// 255 is the longest SSID or password alone, and together they may fill 294 bytes, so 255 + 39
// fits and 255 + 40 does not.
const std::string k255(255, 'a'), k256(256, 'a'), k39(39, 'b'), k40(40, 'b');

// In the Wi-Fi payload, 1F 77 is followed by the SSID length and text, two bytes that are 03 01
// with a password and 00 00 without, then the password length and text; Shop and secret12 give an
// 18-byte payload, so length 13 00.
const ExportCase kExports[] = {
    {"PrintSpeed120", [](LyrHandle h) { return Lyr_Settings_Hardware_SetPrintSpeed(h, 120); }, 1,
     "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 78 00 00 00 00 00 "
     "78"},
    {"WiFi",
     [](LyrHandle h) { return Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(h, "Shop", "secret12"); }, 1,
     "1F 28 0F 13 00 1F 77 04 53 68 6F 70 03 01 08 73 65 63 72 65 74 31 32 57"},
    {"WiFiOpenNetwork",
     [](LyrHandle h) { return Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(h, "Shop", ""); }, 1,
     "1F 28 0F 0B 00 1F 77 04 53 68 6F 70 00 00 00 48"},
    {"WiFiNullSsid",
     [](LyrHandle h) { return Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(h, nullptr, "x"); }, 0, ""},
    {"WiFiNullPassword",
     [](LyrHandle h) { return Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(h, "x", nullptr); }, 0, ""},
    {"WiFiSsidOver255",
     [](LyrHandle h) { return Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(h, k256.c_str(), ""); }, 0,
     ""},
    {"WiFiPasswordOver255",
     [](LyrHandle h) { return Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(h, "x", k256.c_str()); }, 0,
     ""},
    {"WiFiTogetherOver294",
     [](LyrHandle h) {
       return Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(h, k255.c_str(), k40.c_str());
     },
     0, ""},
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class SettingsExport : public testing::TestWithParam<ExportCase> {};

TEST_P(SettingsExport, WritesThePacketOnce) {
  const ExportCase& c = GetParam();
  MemoryPort port;
  // Each export is checked three ways: exact bytes on a memory port, one recorded write on success
  // and none on failure, and 0 for a null handle.
  EXPECT_EQ(c.call(port.get()), c.result);
  EXPECT_EQ(ToHex(port.Written()), ToHex(Hex(c.bytes)));

  LyrHandle recorder = Lyr_Port_OpenHexCmdGenerator(1 << 16);
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(c.call(recorder), c.result);
  EXPECT_EQ(RecordedWrites(recorder).size(), c.result ? 1u : 0u);
  Lyr_Port_Close(recorder);

  EXPECT_EQ(c.call(nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Exports, SettingsExport, testing::ValuesIn(kExports),
                         [](const testing::TestParamInfo<ExportCase>& info) {
                           return info.param.name;
                         });

// A port that takes none of a packet, or all but its last byte, and says
// so: the export reports 0.
TEST(SettingsExportShortWrite, PartOfThePacketFailsTheCall) {
  for (const ExportCase& c : kExports) {
    // Only the cases that succeed have a packet to cut short.
    if (c.result != 1) continue;
    SCOPED_TRACE(c.name);
    ExpectShortWritesFail(c.call, Hex(c.bytes));
  }
}

// 255 + 39 bytes are the most the packet area holds: the whole frame goes
// out, lengths as the texts are.
TEST(SettingsWiFi, LongestTextsFit) {
  MemoryPort port;
  ASSERT_EQ(Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(port.get(), k255.c_str(), k39.c_str()), 1);
  const Bytes out = port.Written();
  // The payload is 6 + 255 + 39 = 300 bytes, its length field 301 or 0x12D sent as 2D 01, and the
  // frame adds 6 more.
  ASSERT_EQ(out.size(), 255u + 39 + 6 + 6);
  EXPECT_EQ(ToHex(Bytes(out.begin(), out.begin() + 8)), "1F 28 0F 2D 01 1F 77 FF");
  // After the 255 SSID bytes come 03 01 and the password length 27, which is 39.
  EXPECT_EQ(ToHex(Bytes(out.begin() + 8 + 255, out.begin() + 8 + 255 + 3)), "03 01 27");
}

// The settings tool's pages: a holder on their own memory port, which takes
// a command whole or not at all.
TEST(SettingsHolder, AppendsWholeCommandsToAPageBuffer) {
  // A 40-byte page takes the 31-byte hardware packet and leaves 9.
  ZukMemoryIO buffer(40);
  ZukIOSettingPackage holder;
  holder.SetIO(&buffer);
  ZukHardwareSettings s;
  s.Reset();
  EXPECT_TRUE(holder.SetHardwareSettings(s));
  EXPECT_EQ(buffer.GetDataLength(), 31u);
  // 9 bytes left: a 10-byte frame does not go in, a 9-byte one does.
  const Bytes four = Hex("01 02 03 04"), three = Hex("01 02 03");
  // A 4-byte payload frames to 10 bytes, so it is refused whole and the length stays 31.
  EXPECT_FALSE(holder.WriteSettingPackage(four.data(), four.size()));
  EXPECT_EQ(buffer.GetDataLength(), 31u);
  EXPECT_TRUE(holder.WriteSettingPackage(three.data(), three.size()));
  const uint8_t* data = buffer.GetDataPointer();
  // The 3-byte payload fills the last 9 bytes exactly, its checksum 01 ^ 02 ^ 03 being 00.
  EXPECT_EQ(ToHex(Bytes(data + 31, data + 40)), "1F 28 0F 04 00 01 02 03 00");
  // With the page full, a second hardware packet no longer fits.
  EXPECT_FALSE(holder.SetHardwareSettings(s));

  ZukIOSettingPackage detached;
  // A holder with no port set refuses to write.
  EXPECT_FALSE(detached.SetWiFiSSIDAndPassword("a", "b"));
}

}  // namespace
