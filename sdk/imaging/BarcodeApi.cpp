// The exported barcode and QR image functions: each forwards its arguments
// to the operation of the same name.
#include "slipforge.h"

#include "ApiGuard.h"
#include "imaging/BarcodeEncoder.h"
#include "imaging/QrcodeMatrix.h"

extern "C" {

// The pixel buffer, its capacity and the size outputs go to GetBarcodeRGBAData unchanged. Its true
// or false becomes 1 or 0, and 0 is also Guarded's fallback value.
LYR_API int32_t Lyr_Barcode_GetBarcodeRGBAData(int32_t type, int32_t moduleWidth, int32_t height,
                                               uint32_t backgroundColor, uint32_t barColor,
                                               const char* text, uint32_t* pixels,
                                               uint32_t capacity, int32_t* outWidth,
                                               int32_t* outHeight) {
  return Guarded<int32_t>(0, [&] {
    return GetBarcodeRGBAData(type, moduleWidth, height, backgroundColor, barColor, text, pixels,
                              capacity, outWidth, outHeight)
               ? 1
               : 0;
  });
}

// The width is whatever GetBarcodeWidth returns, and 0 is also Guarded's fallback.
LYR_API int32_t Lyr_Barcode_GetBarcodeWidth(int32_t type, int32_t moduleWidth, const char* text) {
  return Guarded<int32_t>(0, [&] { return GetBarcodeWidth(type, moduleWidth, text); });
}

// Same form as the barcode export: GetQrcodeRGBAData writes the pixels and size, and its result
// becomes 1 or 0, with 0 also Guarded's fallback.
LYR_API int32_t Lyr_Qrcode_GetQrcodeRGBAData(const char* text, int32_t version, int32_t level,
                                             uint32_t lightColor, uint32_t darkColor,
                                             uint32_t* pixels, uint32_t capacity,
                                             int32_t* outWidth, int32_t* outHeight) {
  return Guarded<int32_t>(0, [&] {
    return GetQrcodeRGBAData(text, version, level, lightColor, darkColor, pixels, capacity,
                             outWidth, outHeight)
               ? 1
               : 0;
  });
}

// Returns GetQrcodeWidth's value for the text, version and level, with 0 as the fallback.
LYR_API int32_t Lyr_Qrcode_GetQrcodeWidth(const char* text, int32_t version, int32_t level) {
  return Guarded<int32_t>(0, [&] { return GetQrcodeWidth(text, version, level); });
}

}  // extern "C"
