/*
 * Drives the receipt through the printer library on the handle kept in the shared settings: Open
 * picks the port by interface, each line is printed and then fed by the library, and the QR code,
 * cut and drawer pulse use the library's own calls.
 */
#include "LibraryBackend.h"

#include "ReceiptMarkup.h"
#include "slipforge.h"

namespace {

// Read anew on each call, so every call sees the handle that Open or Close stored last.
LyrHandle Handle() { return g_agentSettings.libraryHandle; }

}  // namespace

bool LibraryBackend::Open() {
  AgentSettings& s = g_agentSettings;
  switch (s.interface) {
    case kInterfaceUsb:
      s.libraryHandle = Lyr_Port_OpenUsb(s.usbPortName.c_str(), s.statpushmode);
      // Only the USB port is reset after opening.
      Lyr_Pos_ResetPrinter(s.libraryHandle);
      break;
    case kInterfaceBt:
      s.libraryHandle = Lyr_Port_OpenCom(s.comPortName.c_str(), s.baudrate, 8, 0, 0, 0, 0);
      break;
    case kInterfaceIp:
      s.libraryHandle = Lyr_Port_OpenTcp(nullptr, s.printerAddress.c_str(),
                                         DecimalValue(s.printerport), 5000, 1);
      break;
    // Any other interface leaves the handle as it was.
    default: break;
  }
  return true;
}

void LibraryBackend::Close() {
  Lyr_Port_Close(Handle());
  g_agentSettings.libraryHandle = nullptr;
}

bool LibraryBackend::Send(Step, const std::string& bytes) {
  // The bytes carry no line end (LineEnds is false), so a one-line feed ends each line.
  Lyr_Pos_PrintText(Handle(), bytes.c_str());
  Lyr_Pos_FeedLine(Handle(), 1);
  return true;
}

// The count in one feed, then one line at a time: twice the empty lines
// of the other back-ends.
bool LibraryBackend::SendEmptyLines(int32_t count) {
  Lyr_Pos_FeedLine(Handle(), count);
  for (int32_t i = 0; i < count; ++i) Lyr_Pos_FeedLine(Handle(), 1);
  return true;
}

void LibraryBackend::SendQrCode(const std::string& tail) {
  std::string text;
  // Without the closing tag no QR code is printed and the alignment is left untouched.
  if (!receipt::QrText(tail, &text)) return;
  Lyr_Pos_SetAlignment(Handle(), 1);
  Lyr_Pos_SetBarcodeUnitWidth(Handle(), g_agentSettings.qrModuleWidth);
  Lyr_Pos_PrintQRCode(Handle(), 0, 1, text.c_str());
  // Back to the left, so that the next copy's lines are not centred.
  Lyr_Pos_SetAlignment(Handle(), 0);
}

bool LibraryBackend::SendCut() {
  Lyr_Pos_FeedAndHalfCutPaper(Handle());
  Lyr_Pos_Beep(Handle(), 1, 500);
  return true;
}

void LibraryKickOutDrawer(void* handle) {
  Lyr_Pos_KickOutDrawer(handle, 0, 100, 100);
  Lyr_Pos_KickOutDrawer(handle, 1, 100, 100);
}
