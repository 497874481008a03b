#pragma once
#include "ReceiptBackend.h"

#include <cstddef>
#include <cstdint>

// Receipts over a TCP connection of their own to a network printer
// (printerAddress, printerport).
class RawTcpBackend : public ReceiptBackend {
 public:
  ~RawTcpBackend() override;
  bool Open() override;
  void Close() override;
  bool Send(Step step, const std::string& bytes) override;

 private:
  int socket_ = -1;
};

// One send of the bytes: the count sent, or -1 after logging and showing
// the failure.
int32_t SendToNetworkPrinter(int socket, const uint8_t* bytes, size_t length);
