#include "DirectUsbBackend.h"

#include "Printer.h"
#include "ReceiptMarkup.h"

// Results are not examined: a line the printer refuses is missing from the
// receipt and the job goes on. Without a printer object (its creation
// failed) nothing is sent.
bool DirectUsbBackend::Send(Step, const std::string& bytes) {
  if (Printer* printer = Printer::instance()) printer->text(bytes);
  return true;
}

bool DirectUsbBackend::SendCut() {
  if (Printer* printer = Printer::instance()) {
    printer->text(receipt::kCut);
    printer->cut();
  }
  return true;
}
