#pragma once
#include "port/ZukIOHolder.h"

// The receipt printer's command holder.
class ZukPosPrinter : public ZukPrinter {
 public:
  using ZukPrinter::ZukPrinter;
};
