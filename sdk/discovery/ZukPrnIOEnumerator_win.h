#pragma once
#include "discovery/ZukEnumerator.h"

class ZukPrnIOEnumerator : public ZukEnumerator {};

// The spooler's printers, the names ZukPrnIO_win opens.
class ZukPrnIOEnumerator_win : public ZukPrnIOEnumerator {
 public:
  int32_t Enumerate(char* buffer, uint32_t capacity, uint32_t* total) override;
};
