#pragma once
#include <cstdint>

// The page-mode layout state of one port context, kept for its whole life.
struct ZukPageFormatState {
  int32_t textBaselineOffset = 3;
  int32_t widthScale = 0;
  int32_t heightScale = 0;
  int32_t singleByteCellWidth = 12;
  int32_t singleByteCellHeight = 24;
  int32_t multiByteCellWidth = 24;
  int32_t multiByteCellHeight = 24;
  int32_t barcodeUnitWidth = 2;
  int32_t barcodeHeight = 60;
  int32_t readableTextPosition = 2;
  int32_t readableTextFont = 0;
  int32_t pageAreaWidth = 0;
  int32_t pageAreaHeight = 0;
  int32_t drawDirection = 0;
};
