/*
 * Runs a receipt job on the back-end the settings select and pulses the cash drawer, both under
 * one recursive lock. A job opens the back-end, sends the initialise bytes once where wanted, then
 * each copy's lines, empty lines, QR code and cut, then the pulse, and closes the back-end last.
 */
#include "PrintJob.h"

#include "AgentMessageBox.h"
#include "AgentSettings.h"
#include "LibraryBackend.h"
#include "ReceiptBackend.h"
#include "ReceiptMarkup.h"
#include "harnlo/Harnlo.h"

namespace {

void RunJob(ReceiptBackend& backend, const std::string& markup) {
  AgentSettings& s = g_agentSettings;
  // A false from Open or from a step returns without Close, since the back-end has already
  // released its connection.
  if (!backend.Open()) return;
  receipt::Markup m = receipt::SplitMarkup(markup);
  if (backend.SendsInitialise() &&
      !backend.Send(ReceiptBackend::Step::Initialise, receipt::kInitialise)) {
    return;
  }
  for (int32_t copy = 0; copy < s.copies; ++copy) {
    for (const std::string& line : m.lines) {
      std::string bytes = receipt::FormatLine(line, s.maxcharsinaline, backend.LineEnds());
      if (!backend.Send(ReceiptBackend::Step::Line, bytes)) return;
    }
    if (!backend.SendEmptyLines(s.printemptyline)) return;
    backend.SendQrCode(m.tail);
    if (s.cutpaper && !backend.SendCut()) return;
  }
  // The pulse comes before Close, so it can use a library or Harnlo handle the job still holds; it
  // takes the print lock again, which the recursive mutex allows.
  if (s.drawerFlag == 1) OpenCashDrawer();
  backend.Close();
}

}  // namespace

std::recursive_mutex& PrintLock() {
  static std::recursive_mutex lock;
  return lock;
}

void PrintReceipt(const std::string& markup) {
  std::lock_guard<std::recursive_mutex> lock(PrintLock());
  std::unique_ptr<ReceiptBackend> backend = SelectReceiptBackend(g_agentSettings);
  RunJob(*backend, markup);
  // A job that failed must not leave the pulse pending for the next one.
  g_agentSettings.drawerFlag = 0;
}

void OpenCashDrawer() {
  std::lock_guard<std::recursive_mutex> lock(PrintLock());
  AgentSettings& s = g_agentSettings;
  // Every other make and interface pulses through the Harnlo USB handle, opened here when none is
  // open and left open afterwards.
  if (s.make == "hspos" && s.interface == kInterfaceUsb) {
    LibraryKickOutDrawer(s.libraryHandle);
    return;
  }
  if (s.harnloHandle == -1) {
    s.harnloHandle = HarnloOpenUsb();
    s.harnloFromCom = false;
    if (s.harnloHandle == -1) {
      AgentMessageBox::Show("Printer not connected");
      return;
    }
  }
  int32_t written = 0;
  HarnloWrite(s.harnloHandle, reinterpret_cast<const uint8_t*>(receipt::kDrawerPulse.data()),
              int32_t(receipt::kDrawerPulse.size()), &written);
}
