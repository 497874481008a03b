/*
 * Finds or creates the library's settings file in the per-user folder and reads or writes the
 * device path stored for a port name in its "Port" section through the platform INI helpers.
 * SettingsFilePath must succeed before the lookup and store functions have a file to use.
 */
#include "port/SettingsFile.h"

#include "platform/PlatformIniFile.h"
#include "platform/PlatformUserFolder.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kFolderName = "slipforge";
constexpr const char* kFileName = "slipforge.ini";
constexpr const char* kPortSection = "Port";
// Values are read back into a 300-byte buffer.
constexpr size_t kValueMax = 299;

}  // namespace

bool GetSettingsFolder(const char* name, char* out, unsigned size) {
  std::string folder;
  if (!out || size == 0 || !platform::UserTempFolder(name, &folder)) return false;
  // snprintf truncates a folder path longer than size - 1 characters.
  std::snprintf(out, size, "%s", folder.c_str());
  return true;
}

bool CreateSettingsFile(const char* path) {
  if (!path || !*path) return false;
  // O_NOFOLLOW makes the open fail when the last component is a link; without O_TRUNC an existing
  // file keeps its contents, and a new one gets mode 0600.
  int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool SettingsFilePath(std::string* path) {
  char folder[4096];
  if (!GetSettingsFolder(kFolderName, folder, sizeof folder)) return false;
  std::string file = std::string(folder) + "/" + kFileName;
  if (!CreateSettingsFile(file.c_str())) return false;
  *path = file;
  return true;
}

bool LookupPortMapping(const std::string& file, const char* portName, std::string* devicePath) {
  std::string value;
  if (!platform::IniReadValue(file, kPortSection, portName, &value)) return false;
  // A longer stored value is cut to 299 bytes.
  if (value.size() > kValueMax) value.resize(kValueMax);
  *devicePath = value;
  return true;
}

bool StorePortMapping(const std::string& file, const char* portName, const char* devicePath) {
  return platform::IniWriteValue(file, kPortSection, portName, devicePath);
}
