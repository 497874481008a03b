# Barcode and QR benchmarks.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
add_executable(barcode_benchmark ${CMAKE_CURRENT_LIST_DIR}/BarcodeBenchmark.cpp)
target_link_libraries(barcode_benchmark PRIVATE slipforge_core PkgConfig::QRENCODE
                      benchmark::benchmark)
