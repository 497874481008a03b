#pragma once
#include "ReceiptBackend.h"

// Receipts through the printer library's exports. The port is opened for
// one job only; the library's calls are not checked: after a failed open
// every call fails on the null handle and nothing is printed.
class LibraryBackend : public ReceiptBackend {
 public:
  bool Open() override;
  void Close() override;
  bool LineEnds() const override { return false; }
  bool SendsInitialise() const override { return false; }
  bool Send(Step step, const std::string& bytes) override;
  bool SendEmptyLines(int32_t count) override;
  void SendQrCode(const std::string& tail) override;
  bool SendCut() override;
};

// The drawer pulse on both pins through the library (nothing between jobs,
// when the handle is null).
void LibraryKickOutDrawer(void* handle);
