#pragma once
#include "ZukPageFormatState.h"

#include <cstdint>

// Where page mode puts an object: the caller's position (dots from the
// area's origin, or -1 start, -2 centre, -3 end) resolved against the page
// area and the object's measured size, and the print position the printer
// is sent for it. Page mode's text and barcodes hang from the position they
// are sent (a text's baseline, a barcode's bottom row), so the sent vertical
// position is moved down from the object's top by what hangs above it.

constexpr int32_t kPageStart = -1;
constexpr int32_t kPageCentre = -2;
constexpr int32_t kPageEnd = -3;

struct PagePosition {
  int32_t x = 0;
  int32_t y = 0;
};

struct PageSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The object's top-left corner in the area. Sizes are clipped to the area;
// under a direction outside 0 to 3 the special positions stay as given.
PagePosition PlaceInPageArea(const ZukPageFormatState& state, int32_t x, int32_t y,
                             int32_t width, int32_t height);

// Up to the end or the first character below U+0020: single-byte cells for
// characters below U+0100, multi-byte cells for the rest, scaled.
PageSize MeasurePageText(const ZukPageFormatState& state, const char16_t* text);

// Modules of the GS k barcode types 0 to 8 and 65 to 73; 0 for the others.
int32_t MeasurePosBarcode(int32_t type, const char* text);

// The print positions to send for each kind of object.
PagePosition PlacePageWideText(const ZukPageFormatState& state, int32_t x, int32_t y,
                               const char16_t* text);
// Byte text is UTF-8 (bytes that are not are taken one by one).
PagePosition PlacePageText(const ZukPageFormatState& state, int32_t x, int32_t y,
                           const char* text);
PagePosition PlacePageBarcode(const ZukPageFormatState& state, int32_t x, int32_t y, int32_t type,
                              const char* text);
// level: 1 to 4.
PagePosition PlacePageQRCode(const ZukPageFormatState& state, int32_t x, int32_t y,
                             int32_t version, int32_t level, const char* text);
PagePosition PlacePageRasterImage(const ZukPageFormatState& state, int32_t x, int32_t y,
                                  int32_t width, int32_t height);
