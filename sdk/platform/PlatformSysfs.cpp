/*
 * Lists the serial lines, parallel printer ports and usblp printer interfaces that sysfs shows
 * under a root that can be swapped for a fixture tree. The roots live in one process-wide value
 * behind a mutex, but each listing function takes its roots as an argument. Entries yields sorted
 * directory names, and ReadAttribute and ReadNumber read single attribute files, falling back when
 * a file is missing. A USB interface is reached through the usbmisc link, and the parent of that
 * link's target is the USB device directory whose attributes fill the record.
 */
#include "platform/PlatformSysfs.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Function-local statics are built on first use, so no global constructor order matters.
std::mutex& RootsMutex() {
  static std::mutex m;
  return m;
}

SystemRoots& Roots() {
  static SystemRoots roots;
  return roots;
}

// Entry names of a directory that start with prefix, in the kernel's
// numbering order (name, then the number at its end).
std::vector<std::string> Entries(const std::string& dir, const char* prefix) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  size_t prefixLength = std::strlen(prefix);
  while (dirent* e = readdir(d)) {
    // Skips "." and ".." along with any hidden entry.
    if (e->d_name[0] == '.') continue;
    if (std::strncmp(e->d_name, prefix, prefixLength) == 0) names.emplace_back(e->d_name);
  }
  closedir(d);
  // Splits a name into the text before its trailing digits and their value, so "ttyS10" becomes
  // ("ttyS", 10) and sorts after ("ttyS", 2), where a plain string compare would put it first; a
  // name with no trailing digits gets number 0.
  auto split = [](const std::string& s) {
    size_t digits = s.size();
    while (digits > 0 && std::isdigit((unsigned char)s[digits - 1])) --digits;
    unsigned long number = digits < s.size() ? std::strtoul(s.c_str() + digits, nullptr, 10) : 0;
    return std::make_pair(s.substr(0, digits), number);
  };
  std::sort(names.begin(), names.end(),
            [&](const std::string& a, const std::string& b) { return split(a) < split(b); });
  return names;
}

// prefix followed by a decimal number and nothing else.
bool IsNumbered(const std::string& name, const char* prefix) {
  // Needs at least one digit after the prefix, so "lp" and "lp0a" are both rejected.
  size_t n = std::strlen(prefix);
  return name.size() > n && name.compare(0, n, prefix) == 0 &&
         std::all_of(name.begin() + n, name.end(),
                     [](char c) { return std::isdigit((unsigned char)c); });
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// An attribute's content without its line end; false when it is missing.
bool ReadAttribute(const std::string& path, std::string* out, size_t limit = 4096) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Content longer than limit is cut at limit bytes, and only one trailing newline is removed.
  std::string text(limit, '\0');
  size_t got = 0;
  while (got < limit) {
    ssize_t n = ::read(fd, &text[got], limit - got);
    // A read error ends the loop like end of file, and the attribute still counts as present with
    // what was read so far.
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  text.resize(got);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  *out = text;
  return true;
}

// A numeric attribute in the given base; fallback when missing or not a number.
long ReadNumber(const std::string& path, int base, long fallback) {
  std::string text;
  if (!ReadAttribute(path, &text)) return fallback;
  const char* p = text.c_str();
  while (*p == ' ') ++p;
  char* end = nullptr;
  // With base 16 an attribute "04b8" gives 0x4b8; end == p means no digit was taken, so the
  // fallback is returned.
  long value = std::strtol(p, &end, base);
  return end == p ? fallback : value;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  // Returns an empty string when the path cannot be resolved, for example a dangling link.
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // A path whose only slash is the first character ("/a") gets no parent, the same as a path with
  // no slash.
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The string index at `offset` of the device descriptor; -1 when unknown.
int DescriptorByte(const std::string& deviceDir, size_t offset) {
  std::string raw;
  // Reads the 18-byte USB device descriptor, and anything shorter gives -1.
  if (!ReadAttribute(deviceDir + "/descriptors", &raw, 18) || raw.size() < 18) return -1;
  return (unsigned char)raw[offset];
}

}  // namespace

SystemRoots CurrentSystemRoots() {
  std::lock_guard<std::mutex> lock(RootsMutex());
  // Returns a copy, so the caller keeps one consistent pair even if the roots are replaced later.
  return Roots();
}

void SetSystemRoots(const SystemRoots& roots) {
  std::lock_guard<std::mutex> lock(RootsMutex());
  Roots() = roots;
}

std::vector<std::string> ListSerialPorts(const SystemRoots& roots) {
  std::vector<std::string> ports;
  const std::string classDir = roots.sys + "/class/tty";
  // An empty prefix takes every entry of the class directory.
  for (const std::string& name : Entries(classDir, "")) {
    const std::string dir = classDir + "/" + name;
    // Virtual consoles and ptys have no device behind them.
    if (!Exists(dir + "/device")) continue;
    // A serial core line whose UART was never found reports type 0.
    if (ReadNumber(dir + "/type", 10, -1) == 0) continue;
    if (IsNumbered(name, "ttyS")) {
      // ttyS0 becomes COM1 and ttyS3 becomes COM4.
      ports.push_back("COM" + std::to_string(std::strtoul(name.c_str() + 4, nullptr, 10) + 1));
    } else {
      ports.push_back(name);
    }
  }
  return ports;
}

std::vector<std::string> ListParallelPorts(const SystemRoots& roots) {
  std::vector<std::string> ports;
  for (const std::string& name : Entries(roots.sys + "/class/printer", "lp")) {
    if (!IsNumbered(name, "lp")) continue;
    // lp0 becomes LPT1.
    ports.push_back("LPT" + std::to_string(std::strtoul(name.c_str() + 2, nullptr, 10) + 1));
  }
  return ports;
}

std::vector<UsbPrinterInterface> ListUsbPrinterInterfaces(const SystemRoots& roots) {
  std::vector<UsbPrinterInterface> list;
  const std::string classDir = roots.sys + "/class/usbmisc";
  for (const std::string& name : Entries(classDir, "lp")) {
    if (!IsNumbered(name, "lp")) continue;
    // The link resolves to the interface directory (such as 1-1.2:1.0), and its parent is the
    // device directory (1-1.2).
    const std::string interfaceDir = RealPath(classDir + "/" + name + "/device");
    const std::string deviceDir = Parent(interfaceDir);
    if (interfaceDir.empty() || deviceDir.empty()) continue;
    long vendor = ReadNumber(deviceDir + "/idVendor", 16, -1);
    long product = ReadNumber(deviceDir + "/idProduct", 16, -1);
    // An interface whose device ids cannot be read is left out altogether.
    if (vendor < 0 || product < 0) continue;

    UsbPrinterInterface p;
    p.node = roots.dev + "/usb/" + name;
    p.deviceName = BaseName(deviceDir);
    p.vendorId = uint16_t(vendor);
    p.productId = uint16_t(product);
    p.deviceClass = uint8_t(ReadNumber(deviceDir + "/bDeviceClass", 16, 0));
    p.deviceSubClass = uint8_t(ReadNumber(deviceDir + "/bDeviceSubClass", 16, 0));
    p.deviceProtocol = uint8_t(ReadNumber(deviceDir + "/bDeviceProtocol", 16, 0));
    // bInterfaceNumber is read in base 16, and a missing value gives -1.
    p.interfaceNumber = int(ReadNumber(interfaceDir + "/bInterfaceNumber", 16, -1));
    // bNumInterfaces is read in base 10, and a missing value counts as 1, which means not
    // composite.
    p.composite = ReadNumber(deviceDir + "/bNumInterfaces", 10, 1) > 1;
    p.hasManufacturer = ReadAttribute(deviceDir + "/manufacturer", &p.manufacturer);
    p.hasProduct = ReadAttribute(deviceDir + "/product", &p.product);
    p.hasSerial = ReadAttribute(deviceDir + "/serial", &p.serial);
    // Set only when the manufacturer attribute is missing and the descriptor's manufacturer index
    // is above 0, so an unreadable descriptor (-1) leaves it false.
    p.manufacturerUnreadable = !p.hasManufacturer && DescriptorByte(deviceDir, 14) > 0;
    list.push_back(std::move(p));
  }
  return list;
}

}  // namespace platform
