// The Lyr_Settings_ exports: settings packets through the context's
// settings holder.
#include "commands/PortContextCall.h"
#include "commands/ZukHardwareSettings.h"
#include "slipforge.h"

extern "C" {

// Reset clears every flag, so the mask carries only bit 8 (0x100); the other values are still
// packed, each as 0.
LYR_API int32_t Lyr_Settings_Hardware_SetPrintSpeed(LyrHandle handle, int32_t printSpeed) {
  return WithPortContext(handle, [&](ZukPortContext& c) {
    ZukHardwareSettings settings;
    settings.Reset();
    settings.printSpeedPresent = 1;
    settings.printSpeed = printSpeed;
    return c.settingPackage.SetHardwareSettings(settings);
  });
}

LYR_API int32_t Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(LyrHandle handle, const char* ssid,
                                                         const char* password) {
  // Null text returns 0 before the handle is used.
  if (!ssid || !password) return 0;
  return WithPortContext(handle, [&](ZukPortContext& c) {
    return c.settingPackage.SetWiFiSSIDAndPassword(ssid, password);
  });
}

}  // extern "C"
