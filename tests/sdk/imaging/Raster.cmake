# Raster imaging tests.
slipforge_add_test(raster_imaging_tests
  ${CMAKE_CURRENT_LIST_DIR}/raster/RasterTestUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/RasterDecodeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/RasterBinarizationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/RasterCommandsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/RasterJbigTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/RasterImageApiTest.cpp)
target_compile_definitions(raster_imaging_tests PRIVATE
  RASTER_FIXTURES_DIR="${CMAKE_CURRENT_LIST_DIR}/raster/fixtures")
slipforge_add_test(image_limit_tests ${CMAKE_CURRENT_LIST_DIR}/raster/test_image_limits.cpp)
