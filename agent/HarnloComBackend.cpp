/*
 * Opens Harnlo's serial port for a receipt job, writes each step's bytes to it and closes it; the
 * handle lives in the shared agent settings, where the drawer pulse also finds it.
 */
#include "HarnloComBackend.h"

#include "AgentMessageBox.h"
#include "harnlo/Harnlo.h"

bool HarnloComBackend::Open() {
  AgentSettings& s = g_agentSettings;
  if (s.harnloHandle != -1) {
    HarnloCloseCom(s.harnloHandle);
    s.harnloHandle = -1;
  }
  // Harnlo takes the port name as UTF-16, each byte of the name one unit.
  std::u16string name;
  // The cast through unsigned char turns bytes from 0x80 up into units 0x80 to 0xFF instead of
  // sign-extending them.
  for (char c : s.comPortName) name += char16_t(static_cast<unsigned char>(c));
  s.harnloHandle = HarnloOpenCom(name.c_str(), 9600);
  s.harnloFromCom = true;
  if (s.harnloHandle == -1) {
    AgentMessageBox::Show("Printer not connected. Please check.");
    return false;
  }
  return true;
}

void HarnloComBackend::Close() {
  HarnloCloseCom(g_agentSettings.harnloHandle);
  g_agentSettings.harnloHandle = -1;
}

// Neither the write's result nor the count written is examined, so every step succeeds.
bool HarnloComBackend::Send(Step, const std::string& bytes) {
  int32_t written = 0;
  HarnloWriteCom(g_agentSettings.harnloHandle, reinterpret_cast<const uint8_t*>(bytes.data()),
                 int32_t(bytes.size()), &written);
  return true;
}
