#pragma once
#include "DeviceProof.h"

#include <string>

// The device key: the environment variable SLIPFORGE_DEVICE_KEY, else the
// setting Key in section [Device] of slipforge.ini, each 48 hexadecimal
// digits; else the built-in default. A value that is not 48 hexadecimal
// digits is ignored. The key is never logged.
void GetDeviceKey(uint8_t key[kDeviceKeySize]);

// 48 hexadecimal digits (surrounding blanks allowed) into 24 bytes.
bool ParseDeviceKey(const std::string& text, uint8_t key[kDeviceKeySize]);
