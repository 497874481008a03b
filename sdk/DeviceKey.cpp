/*
 * Produces the 24-byte device key. GetDeviceKey first copies the built-in default, then reads one
 * setting, and overwrites the key only when that setting, with surrounding blanks trimmed, is
 * exactly 48 hexadecimal digits. ParseDeviceKey decodes into a local array first, so a bad digit
 * leaves the caller's key as it was. A rejected setting is logged without its value.
 */
#include "DeviceKey.h"

#include "log/DiagnosticLog.h"
#include "platform/PlatformIniFile.h"
#include "port/SettingsFile.h"

#include <cctype>
#include <cstdlib>

namespace {

// The one place that reads the setting: the environment first, then the
// library's settings file.
bool ReadDeviceKeySetting(std::string* value) {
  // A set environment variable is taken as it stands, and the settings file is then not read even
  // if that value fails to parse.
  if (const char* env = std::getenv("SLIPFORGE_DEVICE_KEY")) {
    *value = env;
    return true;
  }
  std::string file;
  return SettingsFilePath(&file) && platform::IniReadValue(file, "Device", "Key", value);
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseDeviceKey(const std::string& text, uint8_t key[kDeviceKeySize]) {
  const std::string hex = Trim(text);
  if (hex.size() != 2 * kDeviceKeySize) return false;
  uint8_t out[kDeviceKeySize];
  for (int i = 0; i < kDeviceKeySize; ++i) {
    int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Each pair is the high nibble then the low one, so "1f" gives 0x1F.
    out[i] = uint8_t(hi << 4 | lo);
  }
  for (int i = 0; i < kDeviceKeySize; ++i) key[i] = out[i];
  return true;
}

void GetDeviceKey(uint8_t key[kDeviceKeySize]) {
  for (int i = 0; i < kDeviceKeySize; ++i) key[i] = kDefaultDeviceKey[i];
  std::string setting;
  if (!ReadDeviceKeySetting(&setting)) return;
  if (!ParseDeviceKey(setting, key))
    DebugPrintf("slipforge: device key setting ignored: not 48 hexadecimal digits\n");
}
