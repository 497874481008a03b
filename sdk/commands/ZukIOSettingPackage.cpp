/*
 * Frames setting payloads as 1F 28 0F, a 16-bit length, the payload and its XOR, and writes them
 * through WriteWholeCommand. The Wi-Fi calls build a 1F 77 station payload for that frame; the
 * hardware-settings packet is written unframed.
 */
#include "commands/ZukIOSettingPackage.h"

#include <cstring>

#include "commands/CommandBuffer.h"
#include "commands/ZukHardwareSettings.h"

bool PackSettingPackage(const uint8_t* payload, uint32_t n, uint8_t* out, uint32_t capacity,
                        uint32_t* needed) {
  // Summed in 64 bits so a huge n cannot wrap; *needed saturates at UINT32_MAX and is set even
  // when the call fails.
  const uint64_t total = uint64_t(n) + kSettingPackageOverhead;
  if (needed) *needed = total > UINT32_MAX ? UINT32_MAX : uint32_t(total);
  if (n > kMaxSettingPayload || (!payload && n) || !out || capacity < total) return false;
  out[0] = 0x1F;
  out[1] = 0x28;
  out[2] = 0x0F;
  // The length field counts the payload plus the check byte, low byte first. With n = 3 the frame
  // is 1F 28 0F 04 00, three payload bytes and the XOR, n + 6 bytes in all.
  out[3] = uint8_t(n + 1);
  out[4] = uint8_t((n + 1) >> 8);
  if (n) std::memcpy(out + 5, payload, n);
  // The XOR covers only the payload; an empty payload gives 0.
  out[5 + n] = ZukIOSettingPackage::calcXorChecksum(payload, n);
  return true;
}

uint8_t ZukIOSettingPackage::calcXorChecksum(const uint8_t* data, uint32_t length) {
  uint8_t x = 0;
  for (uint32_t i = 0; i < length; ++i) x ^= data[i];
  return x;
}

bool ZukIOSettingPackage::WriteCommand(const uint8_t* data, size_t length, uint32_t timeoutMs) {
  return WriteWholeCommand(*this, data, length, timeoutMs);
}

bool ZukIOSettingPackage::WriteSettingPackage(const uint8_t* payload, size_t n,
                                              uint32_t timeoutMs) {
  // Checked before n is narrowed to 32 bits.
  if (n > kMaxSettingPayload) return false;
  CommandBuffer packet;
  if (!packet.Reserve(uint64_t(n) + kSettingPackageOverhead)) return false;
  uint8_t* out = packet.Extend(n + kSettingPackageOverhead);
  if (!PackSettingPackage(payload, uint32_t(n), out, uint32_t(n + kSettingPackageOverhead),
                          nullptr))
    return false;
  return WriteCommand(packet.data(), packet.size(), timeoutMs);
}

bool ZukIOSettingPackage::SetWiFiSSIDAndPassword(const char* ssid, const char* password) {
  if (!ssid || !password) return false;
  const size_t p = std::strlen(password);
  // An empty password selects authentication 0 and cipher 0; any other password selects 3 and 1.
  return SetWiFiStation(ssid, std::strlen(ssid), p ? 0x03 : 0x00, p ? 0x01 : 0x00, password, p);
}

bool ZukIOSettingPackage::SetWiFiStation(const char* ssid, size_t s, uint8_t authentication,
                                         uint8_t cipher, const char* key, size_t k) {
  if (!ssid || !key) return false;
  // These limits keep the payload within kMaxWiFiTexts + 6 bytes: the two texts plus 1F, 77, both
  // lengths, authentication and cipher.
  if (s > kMaxWiFiText || k > kMaxWiFiText || s + k > kMaxWiFiTexts) return false;
  uint8_t payload[kMaxWiFiTexts + 6];
  size_t n = 0;
  payload[n++] = 0x1F;
  payload[n++] = 0x77;
  payload[n++] = uint8_t(s);
  std::memcpy(payload + n, ssid, s);
  n += s;
  payload[n++] = authentication;
  payload[n++] = cipher;
  payload[n++] = uint8_t(k);
  std::memcpy(payload + n, key, k);
  n += k;
  return WriteSettingPackage(payload, n);
}

bool ZukIOSettingPackage::SetHardwareSettings(const ZukHardwareSettings& settings) {
  uint8_t packet[kHardwareSettingsPackageBytes];
  uint32_t needed = 0, written = 0;
  PackHardwareSettingsPackage(settings, packet, sizeof packet, &needed, &written);
  // The pack result is judged through written and needed, since only a successful pack sets
  // written to 31, equal to needed.
  if (written == 0 || written != needed) return false;
  return WriteCommand(packet, written);
}
