/*
 * Finds the device node of the first USB printer interface, in listing order, whose vendor and
 * product ids (and interface number, when one is asked for) match. It opens that node through
 * OpenDevice and keeps it in resolvedPath_ on success.
 */
#include "port/ZukUsbBaseOnVidPidIO_win.h"

#include "log/DiagnosticLog.h"
#include "platform/PlatformSysfs.h"

#include <cstdio>

bool UsbInterfaceHasIds(const platform::UsbPrinterInterface& p, int32_t vid, int32_t pid,
                        int32_t mi) {
  // The casts compare only the low 16 bits, so vid 0x10FE6 matches a device with vendor id 0x0FE6.
  if (p.vendorId != uint16_t(vid) || p.productId != uint16_t(pid)) return false;
  // Only a composite device's interfaces carry an interface part.
  return mi < 0 || (p.composite && p.interfaceNumber == mi);
}

bool FindUsbPrinterPathByVidPid(int32_t vid, int32_t pid, int32_t mi, char* out, unsigned size) {
  if (!out || size == 0) return false;
  for (const auto& p : platform::ListUsbPrinterInterfaces(platform::CurrentSystemRoots())) {
    if (UsbInterfaceHasIds(p, vid, pid, mi)) {
      std::snprintf(out, size, "%s", p.node.c_str());
      return true;
    }
  }
  return false;
}

bool ZukUsbBaseOnVidPidIO_win::OpenByVidPid(int32_t vid, int32_t pid, int32_t mi) {
  ClearStateFlags();
  resolvedPath_[0] = '\0';
  char path[260] = {};
  LogPrintf(this, "Opening... VID:0x%04X,PID:0x%04X,MI:%d\r\n", vid & 0xFFFF, pid & 0xFFFF, mi);
  // OpenDevice runs only when a node was found; otherwise path stays empty and the failure line
  // logs no name.
  bool opened = FindUsbPrinterPathByVidPid(vid, pid, mi, path, sizeof path) && OpenDevice(path);
  LogPrintf(this, opened ? "Open success. %s\r\n" : "Open failed. %s\r\n", path);
  if (opened) std::snprintf(resolvedPath_, sizeof resolvedPath_, "%s", path);
  return opened;
}
