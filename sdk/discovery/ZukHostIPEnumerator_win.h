#pragma once
#include "discovery/ZukEnumerator.h"

class ZukHostIPEnumerator : public ZukEnumerator {};

// This machine's IPv4 addresses that discovery broadcasts from.
class ZukHostIPEnumerator_win : public ZukHostIPEnumerator {
 public:
  int32_t Enumerate(char* buffer, uint32_t capacity, uint32_t* total) override;
};
