#pragma once
// A printer's network for the broadcast tests: the test process runs in a
// network namespace of its own, joined by a veth pair to a second one where
// a responder plays the printer. Broadcasts never leave the pair.
#include "TestSupport.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace netconfigtest {

using testsupport::Bytes;

constexpr const char* kHostAddress = "10.210.0.1";
constexpr const char* kPrinterAddress = "10.210.0.2";

// Runs this test program again, with only the tests matching the filter,
// inside the pair of namespaces. Skips the calling test where namespaces
// cannot be made; otherwise expects every selected test to pass.
void RunInPrinterNetwork(const std::string& gtestFilter);

// True inside the pair (in the program that RunInPrinterNetwork started).
bool InPrinterNetwork();

struct Datagram {
  Bytes data;
  std::string fromAddress;
  uint16_t fromPort = 0;  // host order
};

// The printer: a UDP socket on every address of the printer's namespace at
// the given port. Datagrams from the host side are recorded and handed to
// the answer function on the responder's thread.
class PrinterResponder {
 public:
  using Answer = std::function<void(const Datagram&, PrinterResponder&)>;

  explicit PrinterResponder(uint16_t port, Answer answer = nullptr);
  ~PrinterResponder();
  PrinterResponder(const PrinterResponder&) = delete;
  PrinterResponder& operator=(const PrinterResponder&) = delete;

  bool ok() const { return ready_.load() == 1; }
  std::vector<Datagram> Received() const;
  size_t Count() const;
  // To a host or a broadcast address; for answer functions.
  bool SendTo(const char* address, uint16_t port, const Bytes& data);

 private:
  void Run(uint16_t port);

  Answer answer_;
  std::atomic<int> ready_{0};  // 1 listening, -1 failed
  std::atomic<bool> stop_{false};
  std::atomic<int> fd_{-1};
  mutable std::mutex mutex_;
  std::vector<Datagram> received_;
  std::thread thread_;
};

}  // namespace netconfigtest
