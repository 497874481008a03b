#pragma once
// A small printer for the page-mode tests: runs the page commands a page
// export wrote and lays each object out as a page-mode printer does, text
// and barcodes hanging from the vertical print position (a text's baseline,
// a barcode's bottom row), QR codes below it, graphics ending at it. It
// draws barcodes and QR codes as images (the library's own encoders) so that
// a real decoder can read the page.
#include "CommandTestUtil.h"

#include <string>
#include <vector>

namespace commandtest {

struct PageItem {
  enum Kind { Text, Barcode, QrCode, Rect, Graphics };
  explicit PageItem(Kind k) : kind(k) {}
  Kind kind;
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive dots
  std::string data;                               // text, barcode or QR data
  int colour = 0;                                 // rectangles
};

struct Page {
  int x = 0, y = 0, width = 0, height = 0;  // the area ESC W set
  int direction = 0;
  bool pageMode = false;
  int printed = 0;  // ESC FF seen
  std::vector<PageItem> items;
  std::string unknown;  // bytes the interpreter did not understand, as hex
  // 8-bit gray, width x height, 0 black: every object drawn.
  std::vector<uint8_t> canvas;
};

Page RunPageCommands(const Bytes& bytes);

// The canvas as a binary PGM with a white margin, for zbarimg.
bool WritePageImage(const Page& page, const std::string& path, int margin = 20);

}  // namespace commandtest
