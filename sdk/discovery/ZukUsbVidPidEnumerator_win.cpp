/*
 * Names each present USB printer interface by its vendor and product ids, adding the interface
 * number when the device is composite.
 */
#include "discovery/ZukUsbVidPidEnumerator_win.h"

#include "platform/PlatformSysfs.h"

#include <cstdio>

std::vector<std::string> ZukUsbVidPidEnumerator_win::Names() {
  std::vector<std::string> names;
  for (const auto& p : platform::ListUsbPrinterInterfaces(platform::CurrentSystemRoots())) {
    char name[100];
    int n = std::snprintf(name, sizeof name, "VID:0x%04X,PID:0x%04X", p.vendorId, p.productId);
    if (p.composite && p.interfaceNumber >= 0)
      std::snprintf(name + n, sizeof name - size_t(n), ",MI:%02d", p.interfaceNumber);
    names.emplace_back(name);
  }
  return names;
}

int32_t ZukUsbVidPidEnumerator_win::Enumerate(char* buffer, uint32_t capacity, uint32_t* total) {
  return StoreNameList(Names(), buffer, capacity, total);
}
