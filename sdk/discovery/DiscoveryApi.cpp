// The exported port enumerations and network printer discovery.
#include "slipforge.h"

#include "ApiGuard.h"
#include "discovery/NetPrinterDiscovery.h"
#include "discovery/PortEnumeration.h"
#include "discovery/ZukEnumerator.h"
#include "discovery/ZukUsbVidPidEnumerator_win.h"

extern "C" {

// Each export runs its body through Guarded, with 0 as the fallback value. The result is the count
// of names stored in buffer.
LYR_API int32_t Lyr_Port_EnumCom(char* buffer, uint32_t capacity, uint32_t* needed) {
  return Guarded<int32_t>(0, [&] { return EnumComPorts(buffer, capacity, needed); });
}

LYR_API int32_t Lyr_Port_EnumLpt(char* buffer, uint32_t capacity, uint32_t* needed) {
  return Guarded<int32_t>(0, [&] { return EnumLptPorts(buffer, capacity, needed); });
}

LYR_API int32_t Lyr_Port_EnumUsb(char* buffer, uint32_t capacity, uint32_t* needed) {
  return Guarded<int32_t>(0, [&] {
    // One list: the VID/PID names, then the device paths continuing it.
    std::vector<std::string> names = ZukUsbVidPidEnumerator_win::Names();
    std::vector<std::string> paths = UsbPrinterPaths();
    // Both halves come from the same interface listing, so each present interface appears in each
    // half. For example, two printers give four names.
    names.insert(names.end(), paths.begin(), paths.end());
    return StoreNameList(names, buffer, capacity, needed);
  });
}

// The callback runs on the receive threads while the call waits. The result is what
// EnumNetPrinters returns.
LYR_API int32_t Lyr_Port_EnumNetPrinter(int32_t timeoutMs, const int32_t* cancel,
                                        LyrNetPrinterCallback callback, void* user) {
  return Guarded<int32_t>(0, [&] { return EnumNetPrinters(timeoutMs, cancel, callback, user); });
}

}  // extern "C"
