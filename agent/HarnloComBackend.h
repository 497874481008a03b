#pragma once
#include "ReceiptBackend.h"

// Receipts through Harnlo's serial port, always at 9600 baud; whatever
// Harnlo handle is open is closed first.
class HarnloComBackend : public ReceiptBackend {
 public:
  bool Open() override;
  void Close() override;
  bool Send(Step step, const std::string& bytes) override;
};
