#pragma once
#include "port/ZukIOHolder.h"

// The holder that builds settings packets.
class ZukIOSettingPackage : public ZukIOHolder {
 public:
  uint32_t value = 0;
};
