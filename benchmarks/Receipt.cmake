# Receipt generation benchmark. Its peer, receipt-printer-encoder from npm,
# runs in benchmarks/receipt/compare_with_peer.py, which installs it into
# the build folder.
add_executable(receipt_benchmark ${CMAKE_CURRENT_LIST_DIR}/receipt/ReceiptBenchmark.cpp)
target_link_libraries(receipt_benchmark PRIVATE slipforge_core benchmark::benchmark)
target_compile_definitions(receipt_benchmark PRIVATE
  RECEIPT_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}/receipt")
