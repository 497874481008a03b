#pragma once
#include "discovery/ZukEnumerator.h"

class ZukUsbVidPidEnumerator : public ZukEnumerator {};

// The present USB printer interfaces as VID/PID names:
// "VID:0x%04X,PID:0x%04X", with ",MI:%02d" for an interface of a composite
// device.
class ZukUsbVidPidEnumerator_win : public ZukUsbVidPidEnumerator {
 public:
  int32_t Enumerate(char* buffer, uint32_t capacity, uint32_t* total) override;
  static std::vector<std::string> Names();
};
