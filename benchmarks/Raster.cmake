# Raster imaging benchmarks. The Pillow peer is benchmarks/raster/pillow_peer.py,
# run in the same session; JBIG-KIT's encoder is timed in-process.
add_executable(raster_benchmark ${CMAKE_CURRENT_LIST_DIR}/raster/RasterBenchmark.cpp)
target_link_libraries(raster_benchmark PRIVATE slipforge_core benchmark::benchmark
                      ${JBIG_SHARED_LIBRARY})
target_include_directories(raster_benchmark PRIVATE ${JBIG85_INCLUDE_DIR})
target_compile_definitions(raster_benchmark PRIVATE
  RASTER_BENCH_DIR="${CMAKE_CURRENT_LIST_DIR}/raster")
