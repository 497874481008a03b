/*
 * Gives back-ends default empty lines and cut built on Send, and picks the back-end from make and
 * interface.
 */
#include "ReceiptBackend.h"

#include "DirectUsbBackend.h"
#include "HarnloComBackend.h"
#include "HarnloUsbBackend.h"
#include "LibraryBackend.h"
#include "RawTcpBackend.h"
#include "ReceiptMarkup.h"

bool ReceiptBackend::SendEmptyLines(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Stops at the first failed line; a count of zero or less sends nothing and succeeds.
    if (!Send(Step::EmptyLine, receipt::kLineEnd)) return false;
  }
  return true;
}

bool ReceiptBackend::SendCut() { return Send(Step::Cut, receipt::kCut); }

std::unique_ptr<ReceiptBackend> SelectReceiptBackend(const AgentSettings& s) {
  // Make is tested before interface, so an "hspos" printer uses the library back-end on every
  // interface, and any interface other than Bt or Ip falls to Harnlo USB.
  if (s.make == "hspos") return std::make_unique<LibraryBackend>();
  if (s.make == "kw" && s.interface == kInterfaceUsb) return std::make_unique<DirectUsbBackend>();
  switch (s.interface) {
    case kInterfaceBt: return std::make_unique<HarnloComBackend>();
    case kInterfaceIp: return std::make_unique<RawTcpBackend>();
    default: return std::make_unique<HarnloUsbBackend>();
  }
}
