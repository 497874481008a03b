/*
 * Prints a barcode label through the bound PosSdk functions. PrintBarcodeLabel resets the layout
 * to its defaults and lets BeginLabelPage open the label port if needed and set up a page. It then
 * draws the item name, a CODE 128 barcode and an SKU/MRP line, and prints the requested copies.
 */
#include "BarcodeLabel.h"

#include "AgentMessageBox.h"
#include "PosSdkBinding.h"

#include <cstdlib>

namespace {

// The label's layout, as decimal texts.
struct LabelLayout {
  std::string pageWidth = "100";
  std::string pageHeight = "30";
  std::string barcodeX = "40";
  std::string barcodeY = "50";
  std::string barcodeHeight = "90";
  std::string narrowWidth = "3";
  std::string wideWidth = "8";
};

int32_t Number(const std::string& text) { return int32_t(std::atoi(text.c_str())); }

// -1, -2 and -3 are the results taken as failures of a page or draw call; any other value counts
// as success.
bool DrawFailed(int32_t result) { return result == -1 || result == -2 || result == -3; }

LabelLayout g_layout;

}  // namespace

void BeginLabelPage() {
  if (!PosSdkBound()) {
    AgentMessageBox::Show("Printer not connected");
    return;
  }
  const PosSdkFunctions& f = PosSdk();
  // Held as a reference, so the check below reads the value as it stands after OpenPosSdkPort has
  // run.
  int32_t& port = LabelPortHandle();
  if (port < 0) {
    OpenPosSdkPort();
    if (port == -1) {
      AgentMessageBox::Show("Printer not connected");
      return;
    }
  }
  // A failed buffer clear ends the page setup without a message.
  if (f.clearBuff(port) < 0) return;
  if (DrawFailed(f.pageSetup(port, Number(g_layout.pageWidth), Number(g_layout.pageHeight)))) {
    return;
  }
  f.setCharsetName(port, "U.S.A");
}

void PrintBarcodeLabel(const std::string& itemName, const std::string& skuCode,
                       const std::string& mrp, const std::string& barcodeContent,
                       int32_t copies) {
  g_layout = LabelLayout{};
  BeginLabelPage();
  // BeginLabelPage gives its caller no result, so only the binding is checked again here.
  if (!PosSdkBound()) return;  // nothing to draw with
  const PosSdkFunctions& f = PosSdk();
  int32_t port = LabelPortHandle();
  if (!itemName.empty()) f.drawText(port, 10, 0, 1, 1, 1, 0, itemName.c_str());
  int32_t result =
      f.drawBarCode(port, Number(g_layout.barcodeX), Number(g_layout.barcodeY), "128",
                    Number(g_layout.barcodeHeight), 1, 0, Number(g_layout.narrowWidth),
                    Number(g_layout.wideWidth), barcodeContent.c_str());
  std::string second = skuCode;
  // For example, SKU "A12" and MRP "99" give "A12 MRP 99"; without an MRP the line is the SKU
  // alone.
  if (!mrp.empty()) second = skuCode + " MRP " + mrp;
  if (!second.empty()) result = f.drawText(port, 10, 150, 1, 1, 1, 0, second.c_str());
  // Only the last draw's result is checked: the text line's when there is one, else the barcode's.
  if (DrawFailed(result)) return;
  f.print51(port, 1, copies);
}
