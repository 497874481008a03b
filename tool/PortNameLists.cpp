/*
 * Turns the library's packed name lists into QStringLists and bundles the library enumerations as
 * the port form's default sources. The COM, USB and LPT enumerators fill a zeroed 4096-byte buffer
 * and the spooler enumerator a zeroed 8192-byte UTF-16 buffer; any enumerator that returns zero
 * gives an empty list.
 */
#include "PortNameLists.h"

#include "discovery/ZukPrnIOEnumerator_win.h"
#include "slipforge.h"

#include <QString>

#include <vector>

// Example: "COM1\0COM2\0\0" gives two names. The scan stops at an empty text or at size, so a last
// name with no terminator is still taken up to size.
QStringList NamesFromList(const char* buffer, size_t size) {
  QStringList names;
  size_t i = 0;
  while (i < size && buffer[i] != '\0') {
    size_t end = i;
    while (end < size && buffer[end] != '\0') ++end;
    names << QString::fromUtf8(buffer + i, int(end - i));
    i = end + 1;
  }
  return names;
}

// The same scan as NamesFromList, counted in 16-bit units.
QStringList NamesFromWideList(const char16_t* buffer, size_t units) {
  QStringList names;
  size_t i = 0;
  while (i < units && buffer[i] != 0) {
    size_t end = i;
    while (end < units && buffer[end] != 0) ++end;
    names << QString::fromUtf16(buffer + i, int(end - i));
    i = end + 1;
  }
  return names;
}

namespace {

constexpr uint32_t kNameListSize = 4096;
constexpr uint32_t kWideNameListSize = 8192;  // bytes: 4096 UTF-16 units

template <int32_t (*Enumerate)(char*, uint32_t, uint32_t*)>
QStringList ByteNames() {
  std::vector<char> buffer(kNameListSize, '\0');
  // The buffer starts zeroed, so the scan stops at the first unit the enumerator did not write.
  if (Enumerate(buffer.data(), kNameListSize, nullptr) == 0) return {};
  return NamesFromList(buffer.data(), buffer.size());
}

QStringList SpoolerNames() {
  // EnumerateW is given the size in bytes, and the vector holds half as many 16-bit units.
  std::vector<char16_t> buffer(kWideNameListSize / 2, 0);
  ZukPrnIOEnumerator_win spooler;
  if (spooler.EnumerateW(buffer.data(), kWideNameListSize, nullptr) == 0) return {};
  return NamesFromWideList(buffer.data(), buffer.size());
}

}  // namespace

// The order follows the struct's fields (driver, com, usb, lpt), and the spooler printers fill the
// driver list.
PortNameSources PortNameSources::Library() {
  return {&SpoolerNames, &ByteNames<Lyr_Port_EnumCom>, &ByteNames<Lyr_Port_EnumUsb>,
          &ByteNames<Lyr_Port_EnumLpt>};
}
