# Raster imaging sources.
set(SLIPFORGE_RASTER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ImageBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BmpReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StbImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageDecoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Binarization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Jbig85.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RasterCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageApi.cpp)
target_sources(slipforge_core PRIVATE ${SLIPFORGE_RASTER_SOURCES})
# The gray and resampling formulas must round exactly as written (white
# gives exactly 255, so a white area never prints a dot): no fused
# multiply-add contraction.
set_source_files_properties(${SLIPFORGE_RASTER_SOURCES} TARGET_DIRECTORY slipforge_core
  PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
# stb_image is third-party code: its own warnings are not ours to fix.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/StbImage.cpp TARGET_DIRECTORY slipforge_core
  PROPERTIES
  COMPILE_OPTIONS "-ffp-contract=off;-w")

# stb_image: header-only; the implementation is compiled in StbImage.cpp.
find_path(STB_IMAGE_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
target_include_directories(slipforge_core PRIVATE ${STB_IMAGE_INCLUDE_DIR})

# JBIG-KIT: the shared library, since the static archive lacks the jbg85_
# functions.
find_path(JBIG85_INCLUDE_DIR jbig85.h REQUIRED)
find_library(JBIG_SHARED_LIBRARY NAMES libjbig.so jbig REQUIRED)
if(JBIG_SHARED_LIBRARY MATCHES "\\.a$")
  message(FATAL_ERROR "JBIG-KIT: found only the static archive ${JBIG_SHARED_LIBRARY}")
endif()
target_include_directories(slipforge_core PRIVATE ${JBIG85_INCLUDE_DIR})
target_link_libraries(slipforge_core PRIVATE ${JBIG_SHARED_LIBRARY})
