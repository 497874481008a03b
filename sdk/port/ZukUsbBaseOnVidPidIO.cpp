/*
 * Reads a fixed-layout VID/PID name and sends the open to the vid/pid overloads. ParseName checks
 * only the length and reads hex fields at fixed offsets; a name without the interface part gives
 * mi -1. The three-value overload here opens no device, so a subclass must override it to reach a
 * printer.
 */
#include "port/ZukUsbBaseOnVidPidIO.h"

#include <cctype>
#include <cstring>

namespace {

// Reads a number from the n characters at text: an optional "0x" in base
// 16, then digits up to the first character that is not one.
int32_t ReadField(const char* text, size_t n, int base) {
  size_t i = 0;
  // The prefix is skipped only in base 16; e.g. "0x04B8" is read from "04B8": 4, then 4*16+11=75,
  // then 75*16+8=1208, which is 0x4B8.
  if (base == 16 && n >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
  int32_t value = 0;
  for (; i < n; ++i) {
    int c = (unsigned char)text[i];
    int digit = std::isdigit(c)                       ? c - '0'
                : (base == 16 && std::isxdigit(c)) ? std::tolower(c) - 'a' + 10
                                                   : -1;
    if (digit < 0) break;
    value = value * base + digit;
  }
  return value;
}

}  // namespace

bool ZukUsbBaseOnVidPidIO::ParseName(const char* name, int32_t* vid, int32_t* pid, int32_t* mi) {
  if (!name) return false;
  size_t length = std::strlen(name);
  if (length != kNameLength && length != kNameWithInterfaceLength) return false;
  *vid = ReadField(name + 4, 6, 16);
  *pid = ReadField(name + 15, 6, 16);
  *mi = length == kNameWithInterfaceLength ? ReadField(name + 25, 2, 10) : -1;
  return true;
}

bool ZukUsbBaseOnVidPidIO::Open(const char* name) {
  ClearStateFlags();
  int32_t vid, pid, mi;
  if (!ParseName(name, &vid, &pid, &mi)) return false;
  return mi < 0 ? OpenByVidPid(vid, pid) : OpenByVidPid(vid, pid, mi);
}

bool ZukUsbBaseOnVidPidIO::OpenByVidPid(int32_t, int32_t, int32_t) {
  ClearStateFlags();
  return IsOpened();
}

// The call is virtual, so a subclass's three-value override is the one reached.
bool ZukUsbBaseOnVidPidIO::OpenByVidPid(int32_t vid, int32_t pid) {
  return OpenByVidPid(vid, pid, -1);
}
