/*
 * Opens a USB printer device or a serial line, stores its descriptor in one shared table, and
 * writes to or closes it through that table by handle. Both write entry points share one helper
 * and both close entry points close in the same table, so a handle from either open call works
 * with either write and close pair.
 */
#include "Harnlo.h"

#include "standin/StandInDevice.h"

#include <string>

#define HARNLO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kRootVariable = "HARNLO_DEV_ROOT";

standin::DeviceTable g_devices;

// Zeroes *written first, so a refused call reports 0 bytes. A negative length, or a null buffer
// with bytes to send, is refused before the table is touched, and so is a negative result from the
// table. Returns 1 only for a full write: if 100 bytes are asked and 60 taken, *written is 60 and
// the result is 0.
int32_t Write(int32_t handle, const uint8_t* bytes, int32_t length, int32_t* written) {
  if (written) *written = 0;
  if (length < 0 || (!bytes && length > 0)) return 0;
  long n = g_devices.Write(handle, bytes, size_t(length), HARNLO_WRITE_TIMEOUT_MS);
  if (n < 0) return 0;
  if (written) *written = int32_t(n);
  return n == length ? 1 : 0;
}

}  // namespace

HARNLO_EXPORT int32_t HarnloOpenUsb(void) {
  // Each name is tried in order, so with lp0 absent and lp1 present the handle is lp1's.
  for (int i = 0; i < 16; ++i) {
    std::string name = "usb/lp" + std::to_string(i);
    int fd = standin::OpenCharacterDevice(standin::DevicePath(name.c_str(), kRootVariable));
    if (fd >= 0) return g_devices.Add(fd);
  }
  return -1;
}

HARNLO_EXPORT int32_t HarnloWrite(int32_t handle, const uint8_t* bytes, int32_t length,
                                  int32_t* written) {
  return Write(handle, bytes, length, written);
}

HARNLO_EXPORT void HarnloCloseUsb(int32_t handle) { g_devices.Close(handle); }

HARNLO_EXPORT int32_t HarnloOpenCom(const char16_t* portName, int32_t baudrate) {
  if (!portName) return -1;
  std::string name;
  // Each UTF-16 unit is narrowed to one byte; u"COM1" becomes "COM1". A unit above 0x7F refuses
  // the whole name rather than keeping part of it.
  for (const char16_t* p = portName; *p; ++p) {
    if (*p > 0x7F) return -1;  // device names are plain ASCII
    name += char(*p);
  }
  std::string path = standin::DevicePath(name.c_str(), kRootVariable);
  // An empty path means the name could not be resolved, and nothing is opened.
  if (path.empty()) return -1;
  return g_devices.Add(standin::OpenSerial(path, baudrate));
}

HARNLO_EXPORT int32_t HarnloWriteCom(int32_t handle, const uint8_t* bytes, int32_t length,
                                     int32_t* written) {
  return Write(handle, bytes, length, written);
}

HARNLO_EXPORT void HarnloCloseCom(int32_t handle) { g_devices.Close(handle); }
