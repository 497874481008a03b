#pragma once
// The hardware-settings record that the settings tool's hardware page fills
// (one flag per check box, one value per field), and its 31-byte packet.
#include <cstdint>

struct ZukHardwareSettings {
  // Presence flags: non-zero sets the flag's bit in the packet's mask.
  int32_t bluetoothFunctionPresent;
  int32_t cutterFunctionPresent;
  int32_t maxHeatDotPresent;
  int32_t heatOnTimePresent;
  int32_t heatOffTimePresent;
  int32_t paperEndingFunctionPresent;
  int32_t usbFunctionPresent;
  int32_t cutBeepPresent;
  int32_t printSpeedPresent;
  int32_t printModePresent;
  int32_t cutModePresent;
  int32_t fontMaxEnlargementPresent;
  int32_t coverLockModePresent;
  int32_t motorStepDetectionPresent;
  // Values, all packed whatever the flags say.
  int32_t bluetoothFunction;
  int32_t cutterFunction;
  int32_t maxHeatDot;  // dots; sent in units of 8
  int32_t heatOnTime;
  int32_t heatOffTime;
  int32_t paperEndingFunction;
  int32_t usbFunction;
  int32_t beepCount;
  int32_t beepOnTime;   // ms
  int32_t beepOffTime;  // ms
  int32_t printSpeed;   // above 255 is sent as 0
  int32_t printMode;
  int32_t cutMode;  // 1, 2 or 3; others send none
  int32_t fontMaxEnlargement;
  int32_t coverLockMode;
  int32_t motorStepDetection;

  // Nothing present, every value 0.
  void Reset();
};
static_assert(sizeof(ZukHardwareSettings) == 30 * sizeof(int32_t), "thirty 32-bit words");

constexpr uint32_t kHardwareSettingsPackageBytes = 31;

// Packs the record as 1F 53, the 32-bit presence mask and the values (high
// byte first), then the XOR of the values. 31 with *written = 31 when out
// holds capacity >= 31 bytes; else 0 and *written = 0. *needed is 31 in
// every case. Either out-parameter may be null.
int32_t PackHardwareSettingsPackage(const ZukHardwareSettings& settings, uint8_t* out,
                                    uint32_t capacity, uint32_t* needed, uint32_t* written);
