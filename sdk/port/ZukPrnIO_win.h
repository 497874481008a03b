#pragma once
#include "platform/PlatformSpooler.h"
#include "port/ZukPrnIO.h"

#include <mutex>

// The spooler printer transport: each document is one RAW print job named
// "PrinterIO", created when its first byte is written, so a request that
// writes and flushes makes exactly one job and an empty document none.
// Flush ends the document (the job prints); the next write starts the next.
// Write only. Time-outs are accepted and not used: the spooler calls block.
class ZukPrnIO_win : public ZukPrnIO {
 public:
  static constexpr const char* kDocumentName = "PrinterIO";

  ~ZukPrnIO_win() override { WaitThreadsEnded(); }

  using ZukIO::OpenW;
  bool Open(const char* printerName) override;
  void BaseClose() override;
  void Flush() override;
  int BaseWrite(const uint8_t* data, int length, uint32_t timeoutMs) override;
  // Nothing is read back from the spooler.
  int BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) override;

 private:
  std::mutex mutex_;
  platform::SpoolerPrinter printer_;
};
