# Barcode and QR image sources.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(slipforge_core PRIVATE PkgConfig::QRENCODE)
target_sources(slipforge_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeEncoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeCode128.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeEanUpc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeCode39.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeCode93.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeCodabar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeCode11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeItf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeMsi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QrcodeMatrix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarcodeApi.cpp)
