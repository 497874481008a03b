#pragma once
#include "ReceiptBackend.h"

// Receipts on the USB printer driven through libusb, opened at start-up.
class DirectUsbBackend : public ReceiptBackend {
 public:
  bool Open() override { return true; }
  void Close() override {}
  bool SendsInitialise() const override { return false; }
  bool Send(Step step, const std::string& bytes) override;
  bool SendCut() override;
};
