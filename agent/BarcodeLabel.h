#pragma once
// Barcode labels through the label printer library: an item name, a CODE 128
// barcode and a line with the SKU code and price. Run under the print lock.
#include <cstdint>
#include <string>

// Makes sure the label port is open and starts a fresh page.
void BeginLabelPage();

void PrintBarcodeLabel(const std::string& itemName, const std::string& skuCode,
                       const std::string& mrp, const std::string& barcodeContent,
                       int32_t copies);
