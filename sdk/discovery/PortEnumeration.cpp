/*
 * Builds the COM, LPT and USB printer name lists from the platform's device listings under the
 * current system roots. Each list is stored in the caller's buffer through StoreNameList.
 */
#include "discovery/PortEnumeration.h"

#include "discovery/ZukEnumerator.h"
#include "platform/PlatformSysfs.h"

int32_t EnumComPorts(char* buffer, uint32_t capacity, uint32_t* total) {
  return StoreNameList(platform::ListSerialPorts(platform::CurrentSystemRoots()), buffer,
                       capacity, total);
}

int32_t EnumLptPorts(char* buffer, uint32_t capacity, uint32_t* total) {
  return StoreNameList(platform::ListParallelPorts(platform::CurrentSystemRoots()), buffer,
                       capacity, total);
}

std::vector<std::string> UsbPrinterPaths() {
  // One device node per interface, in listing order.
  std::vector<std::string> paths;
  for (const auto& p : platform::ListUsbPrinterInterfaces(platform::CurrentSystemRoots()))
    paths.push_back(p.node);
  return paths;
}

int32_t EnumUsbPrinterPaths(char* buffer, uint32_t capacity, uint32_t* total) {
  return StoreNameList(UsbPrinterPaths(), buffer, capacity, total);
}
