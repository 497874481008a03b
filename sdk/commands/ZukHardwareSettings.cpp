/*
 * Turns the hardware-settings record into its 31-byte packet: the presence flags become a bit
 * mask, the values are packed high byte first, and a trailing XOR covers the value bytes.
 */
#include "commands/ZukHardwareSettings.h"

#include <cstring>

// A whole-object memset is enough because the record is only thirty 32-bit fields, as the header's
// static_assert holds.
void ZukHardwareSettings::Reset() { std::memset(this, 0, sizeof *this); }

namespace {

// Maps modes 1, 2 and 3 to 'h', 'f' and 'r'; any other mode gives byte 0.
uint8_t CutModeLetter(int32_t mode) {
  switch (mode) {
    case 1:
      return 'h';
    case 2:
      return 'f';
    case 3:
      return 'r';
    default:
      return 0;
  }
}

}  // namespace

int32_t PackHardwareSettingsPackage(const ZukHardwareSettings& s, uint8_t* out, uint32_t capacity,
                                    uint32_t* needed, uint32_t* written) {
  // *needed is set before the capacity test, so a failed call still reports the size.
  if (needed) *needed = kHardwareSettingsPackageBytes;
  if (written) *written = 0;
  if (!out || capacity < kHardwareSettingsPackageBytes) return 0;

  // Bits 11 and 12 carry the cover lock and the font enlargement, the other
  // way round from the record.
  const int32_t flags[14] = {
      s.bluetoothFunctionPresent,  s.cutterFunctionPresent,    s.maxHeatDotPresent,
      s.heatOnTimePresent,         s.heatOffTimePresent,       s.paperEndingFunctionPresent,
      s.usbFunctionPresent,        s.cutBeepPresent,           s.printSpeedPresent,
      s.printModePresent,          s.cutModePresent,           s.coverLockModePresent,
      s.fontMaxEnlargementPresent, s.motorStepDetectionPresent};
  // flags[i] sets bit i; with 14 flags, the top two mask bytes are always 0.
  uint32_t mask = 0;
  for (int bit = 0; bit < 14; ++bit)
    if (flags[bit]) mask |= 1u << bit;
  // The count goes in bits 25-31, the on time in bits 12-23 and the off time in bits 0-11. Count
  // 2, on 100 and off 50 give 0x04064032, sent as 04 06 40 32.
  const uint32_t beep = (uint32_t(s.beepCount) & 0x7F) << 25 |
                        (uint32_t(s.beepOnTime) & 0xFFF) << 12 | (uint32_t(s.beepOffTime) & 0xFFF);

  // clang-format off
  const uint8_t packet[31] = {
      0x1F, 0x53,
      uint8_t(mask >> 24), uint8_t(mask >> 16), uint8_t(mask >> 8), uint8_t(mask),
      0, 0, 0, 0,
      0x13,  // the value bytes that follow
      uint8_t(s.bluetoothFunction),
      uint8_t(s.cutterFunction),
      uint8_t(s.maxHeatDot / 8),
      uint8_t(s.heatOnTime >> 8), uint8_t(s.heatOnTime),
      uint8_t(s.heatOffTime >> 8), uint8_t(s.heatOffTime),
      uint8_t(s.paperEndingFunction),
      uint8_t(s.usbFunction),
      uint8_t(beep >> 24), uint8_t(beep >> 16), uint8_t(beep >> 8), uint8_t(beep),
      uint8_t(s.printSpeed <= 255 ? s.printSpeed : 0),
      uint8_t(s.printMode),
      CutModeLetter(s.cutMode),
      uint8_t(s.coverLockMode),
      uint8_t(s.fontMaxEnlargement),
      uint8_t(s.motorStepDetection),
      0};  // the XOR of the values, below
  // clang-format on
  std::memcpy(out, packet, sizeof packet);
  // Bytes 11 to 29 are the 19 values that the count byte 0x13 announces; the 1F 53 lead, the mask
  // and the count byte stay out.
  uint8_t check = 0;
  for (int i = 11; i <= 29; ++i) check ^= out[i];
  out[30] = check;
  if (written) *written = kHardwareSettingsPackageBytes;
  return int32_t(kHardwareSettingsPackageBytes);
}
