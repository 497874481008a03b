// The Lyr_BlackMark_ exports: black-mark paper mode, finding marks and
// where to print and cut relative to them.
#include "commands/PortContextCall.h"
#include "slipforge.h"

extern "C" {

// The enable and disable commands differ only in their last byte.
LYR_API int32_t Lyr_BlackMark_EnableBlackMarkMode(LyrHandle handle) {
  return SendPosCommand(handle, {0x1F, 0x1B, 0x1F, 0x80, 0x04, 0x05, 0x06, 0x44});
}
LYR_API int32_t Lyr_BlackMark_DisableBlackMarkMode(LyrHandle handle) {
  return SendPosCommand(handle, {0x1F, 0x1B, 0x1F, 0x80, 0x04, 0x05, 0x06, 0x66});
}
LYR_API int32_t Lyr_BlackMark_SetBlackMarkMaxFindLength(LyrHandle handle, int32_t length) {
  // Sends the length as two bytes, low byte first, so only its low 16 bits go out. Example: 300 is
  // sent as 2C 01.
  return SendPosCommand(handle, {0x1F, 0x1B, 0x1F, 0x81, 0x04, 0x05, 0x06, uint8_t(length),
                                 uint8_t(uint32_t(length) >> 8)});
}
LYR_API int32_t Lyr_BlackMark_FindNextBlackMark(LyrHandle handle) {
  return SendPosCommand(handle, {0x1D, 0x0C});
}
LYR_API int32_t Lyr_BlackMark_SetBlackMarkPaperPrintPosition(LyrHandle handle, int32_t distance) {
  // The print and cut positions go through the same call, with selector 1 for print and 2 for cut.
  return WithPortContext(
      handle, [&](ZukPortContext& c) { return c.posPrinter.SetBlackMarkPosition(1, distance); });
}
LYR_API int32_t Lyr_BlackMark_SetBlackMarkPaperCutPosition(LyrHandle handle, int32_t distance) {
  return WithPortContext(
      handle, [&](ZukPortContext& c) { return c.posPrinter.SetBlackMarkPosition(2, distance); });
}
LYR_API int32_t Lyr_BlackMark_FullCutBlackMarkPaper(LyrHandle handle) {
  // This is GS V: a final 0x00 asks for a full cut, and 0x01 below asks for a partial cut.
  return SendPosCommand(handle, {0x1D, 0x56, 0x00});
}
LYR_API int32_t Lyr_BlackMark_HalfCutBlackMarkPaper(LyrHandle handle) {
  return SendPosCommand(handle, {0x1D, 0x56, 0x01});
}

}  // extern "C"
