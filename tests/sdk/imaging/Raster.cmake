# Raster imaging tests.
slipforge_add_test(test_raster
  ${CMAKE_CURRENT_LIST_DIR}/raster/test_raster_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/test_raster_binarization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/test_raster_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/test_raster_jbig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster/test_raster_image_api.cpp)
slipforge_add_test(test_image_limits ${CMAKE_CURRENT_LIST_DIR}/raster/test_image_limits.cpp)
