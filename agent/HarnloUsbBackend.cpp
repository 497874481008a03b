/*
 * Opens Harnlo's USB printer, reusing a handle already in the shared settings, writes each step's
 * bytes and closes the handle at the end of the job or on the first failed line.
 */
#include "HarnloUsbBackend.h"

#include "AgentMessageBox.h"
#include "harnlo/Harnlo.h"

bool HarnloUsbBackend::Open() {
  AgentSettings& s = g_agentSettings;
  // A handle left open by an earlier drawer pulse is kept as it is, and harnloFromCom is not
  // touched then.
  if (s.harnloHandle == -1) {
    s.harnloHandle = HarnloOpenUsb();
    s.harnloFromCom = false;
  }
  if (s.harnloHandle == -1) {
    AgentMessageBox::Show("Printer not connected. Kindly Check.");
    return false;
  }
  return true;
}

void HarnloUsbBackend::Close() {
  HarnloCloseUsb(g_agentSettings.harnloHandle);
  g_agentSettings.harnloHandle = -1;
}

bool HarnloUsbBackend::Send(Step step, const std::string& bytes) {
  int32_t written = 0;
  int32_t ok = HarnloWrite(g_agentSettings.harnloHandle,
                           reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()),
                           &written);
  // Only the lines' writes are examined.
  if (ok || step != Step::Line) return true;
  // The handle is closed before false is returned, so the job ends with nothing left open.
  AgentMessageBox::Show("Problem in printing to USB Printer");
  Close();
  return false;
}
