#pragma once
#include "port/ZukIOHolder.h"

// The holder that builds device packets.
class ZukIOProtoPackage : public ZukIOHolder {
 public:
  uint32_t value = 0;
};
