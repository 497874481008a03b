#pragma once
#include "port/ZukIOHolder.h"

// The label printer's command holder.
class ZukLabelPrinter : public ZukPrinter {
 public:
  using ZukPrinter::ZukPrinter;
};
