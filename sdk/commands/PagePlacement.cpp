/*
 * Computes page-mode print positions from the page-format state, which it reads but never writes.
 * Each PlacePage function measures its object: text by cell sizes and scale, barcodes by modules
 * times unit width, QR codes by matrix side, images by their given size. It then resolves the
 * caller's x and y with PlaceInPageArea against the area and the draw direction. Finally it moves
 * y down by whatever hangs above the point the printer is sent.
 */
#include "commands/PagePlacement.h"

#include "imaging/BarcodeEncoder.h"
#include "imaging/QrcodeMatrix.h"
#include "log/TextConversion.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Dots are 16-bit on the wire; 64-bit here keeps odd inputs from
// overflowing before they are cut.
int32_t Dots(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// One axis: the special positions against the extent the direction lays
// along it.
int32_t Resolve(int32_t position, int64_t extent, int64_t size, bool directionKnown) {
  // kPageStart becomes 0 even under an unknown direction; centre and end need the direction to
  // know which extent applies.
  if (position == kPageStart) return 0;
  if (!directionKnown) return position;
  // Example: extent 576 and size 200 give 188 for centre and 376 for end; the division truncates
  // toward zero.
  if (position == kPageCentre) return Dots((extent - size) / 2);
  if (position == kPageEnd) return Dots(extent - size);
  return position;
}

// The vertical position sent for an object whose top is at y and which
// hangs `below` dots under that top; a negative y goes out unchanged.
int32_t HangFrom(int32_t y, int64_t below) { return y >= 0 ? Dots(int64_t(y) + below) : y; }

}  // namespace

PagePosition PlaceInPageArea(const ZukPageFormatState& state, int32_t x, int32_t y,
                             int32_t width, int32_t height) {
  const int64_t areaWidth = state.pageAreaWidth;
  const int64_t areaHeight = state.pageAreaHeight;
  const int64_t w = std::min<int64_t>(width, areaWidth);
  const int64_t h = std::min<int64_t>(height, areaHeight);
  const int32_t d = state.drawDirection;
  const bool known = d >= 0 && d <= 3;
  const bool across = d == 1 || d == 3;  // the area turned a quarter
  PagePosition p;
  // Under directions 1 and 3, x measures against the area's height and y against its width, while
  // w and h were clipped by the unswapped width and height.
  p.x = Resolve(x, across ? areaHeight : areaWidth, w, known);
  p.y = Resolve(y, across ? areaWidth : areaHeight, h, known);
  return p;
}

PageSize MeasurePageText(const ZukPageFormatState& state, const char16_t* text) {
  const int64_t mw = int64_t(state.widthScale) + 1;
  const int64_t mh = int64_t(state.heightScale) + 1;
  int64_t width = 0;
  // Example: width scale 1 gives mw 2, so "Ab" with a single-byte cell of 12 is 48 wide. A null
  // text measures 0 wide, though its height is still the cell height.
  for (const char16_t* c = text; c && *c >= 0x20; ++c)
    width += (*c < 0x100 ? state.singleByteCellWidth : state.multiByteCellWidth) * mw;
  const int64_t height =
      std::max(state.singleByteCellHeight * mh, state.multiByteCellHeight * mh);
  return {Dots(width), Dots(height)};
}

int32_t MeasurePosBarcode(int32_t type, const char* text) {
  // Types 65 to 73 map to 0 to 8, so 65 measures like 0; the width is asked at one dot a module,
  // and the caller scales it.
  if (type >= 65 && type <= 73) type -= 65;
  if (type < 0 || type > 8) return 0;
  return GetBarcodeWidth(type, 1, text);
}

PagePosition PlacePageWideText(const ZukPageFormatState& state, int32_t x, int32_t y,
                               const char16_t* text) {
  const PageSize size = MeasurePageText(state, text);
  PagePosition p = PlaceInPageArea(state, x, y, size.width, size.height);
  p.y = HangFrom(p.y, int64_t(size.height) - state.textBaselineOffset);
  return p;
}

PagePosition PlacePageText(const ZukPageFormatState& state, int32_t x, int32_t y,
                           const char* text) {
  // A null text is measured as empty; if conversion fails, the raw x and y go out unresolved.
  char16_t* wide = ConvertToWideString(text ? text : "");
  if (!wide) return {x, y};
  const PagePosition p = PlacePageWideText(state, x, y, wide);
  std::free(wide);
  return p;
}

PagePosition PlacePageBarcode(const ZukPageFormatState& state, int32_t x, int32_t y, int32_t type,
                              const char* text) {
  const int64_t width = int64_t(MeasurePosBarcode(type, text)) * state.barcodeUnitWidth;
  const int64_t line = state.readableTextFont == 0 ? 24 : 18;
  const int32_t position = state.readableTextPosition & 3;
  // Example: position 3 gives (3+1)/2 = 2 lines; positions 1 and 2 each give 1.
  const int64_t lines = (position + 1) / 2;  // none, above, below, both
  const int64_t height = state.barcodeHeight + line * lines;
  PagePosition p = PlaceInPageArea(state, x, y, Dots(width), Dots(height));
  // Only a line above, an odd position, pushes the bottom row down: font 0, position 1 and height
  // 60 send y + 24 + 59.
  p.y = HangFrom(p.y, (position & 1) * line + state.barcodeHeight - 1);
  return p;
}

PagePosition PlacePageQRCode(const ZukPageFormatState& state, int32_t x, int32_t y,
                             int32_t version, int32_t level, const char* text) {
  // The level is passed one lower than given, and the matrix side is scaled by the barcode unit
  // width.
  const int64_t side = int64_t(GetQrcodeWidth(text, version, level - 1)) * state.barcodeUnitWidth;
  return PlaceInPageArea(state, x, y, Dots(side), Dots(side));
}

PagePosition PlacePageRasterImage(const ZukPageFormatState& state, int32_t x, int32_t y,
                                  int32_t width, int32_t height) {
  PagePosition p = PlaceInPageArea(state, x, y, width, height);
  // An image hangs from its bottom row: height 100 at y 10 is sent at 109.
  p.y = HangFrom(p.y, int64_t(height) - 1);
  return p;
}
