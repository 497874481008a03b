#pragma once
#include "ReceiptBackend.h"

// Receipts through Harnlo's USB printer; the handle may be left open by a
// drawer pulse and is reused.
class HarnloUsbBackend : public ReceiptBackend {
 public:
  bool Open() override;
  void Close() override;
  bool Send(Step step, const std::string& bytes) override;
};
