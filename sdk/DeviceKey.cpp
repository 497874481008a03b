#include "DeviceKey.h"

#include "log/DiagnosticLog.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && !b[i];
}

// The one place that reads the setting; the library's settings-file reader
// takes over here once it exists. The file sits in the per-user folder,
// which counts only when it is ours and no link.
bool ReadDeviceKeySetting(std::string* value) {
  if (const char* env = std::getenv("SLIPFORGE_DEVICE_KEY")) {
    *value = env;
    return true;
  }
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    folder = std::string(runtime) + "/slipforge";
  } else {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/slipforge-" + std::to_string(getuid());
  }
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
    return false;
  std::ifstream in(folder + "/slipforge.ini");
  std::string line;
  bool inDevice = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (!line.empty() && line[0] == '[') {
      size_t end = line.find(']');
      inDevice = end != std::string::npos && EqualsNoCase(Trim(line.substr(1, end - 1)), "Device");
      continue;
    }
    size_t eq = line.find('=');
    if (inDevice && eq != std::string::npos && EqualsNoCase(Trim(line.substr(0, eq)), "Key")) {
      *value = Trim(line.substr(eq + 1));
      return true;
    }
  }
  return false;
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
