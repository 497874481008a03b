# Barcode and QR image tests.
slipforge_add_test(test_barcode THREADED
  ${CMAKE_CURRENT_LIST_DIR}/barcode/BarcodeDecoders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/barcode/test_barcode_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/barcode/test_barcode_golden.cpp
  ${CMAKE_CURRENT_LIST_DIR}/barcode/test_barcode_sequence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/barcode/test_barcode_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/barcode/test_qrcode.cpp)
