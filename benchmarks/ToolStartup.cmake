# Dovemark's start-up beside a minimal Qt Widgets program that shows one
# empty window, timed in the same run. Both probes print one line as soon as
# their window is shown and the event loop is about to wait, then close.
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets)

add_executable(dovemark_startup_probe ${CMAKE_CURRENT_LIST_DIR}/tool/DovemarkStartupProbe.cpp)
target_link_libraries(dovemark_startup_probe PRIVATE dovemark_app)
# Linked exactly as dovemark is, so that it loads the same.
target_link_options(dovemark_startup_probe PRIVATE
  "LINKER:--whole-archive" "$<TARGET_FILE:slipforge_core>" "LINKER:--no-whole-archive"
  "LINKER:--dynamic-list=${PROJECT_SOURCE_DIR}/tool/dovemark.dynlist")

add_executable(qt_minimal_window_probe ${CMAKE_CURRENT_LIST_DIR}/tool/MinimalWindowProbe.cpp)
target_link_libraries(qt_minimal_window_probe PRIVATE Qt5::Widgets)

add_executable(tool_startup_benchmark ${CMAKE_CURRENT_LIST_DIR}/tool/StartupBenchmark.cpp)
target_link_libraries(tool_startup_benchmark PRIVATE benchmark::benchmark)
target_compile_definitions(tool_startup_benchmark PRIVATE
  DOVEMARK_PROBE="$<TARGET_FILE:dovemark_startup_probe>"
  MINIMAL_PROBE="$<TARGET_FILE:qt_minimal_window_probe>")
add_dependencies(tool_startup_benchmark dovemark_startup_probe qt_minimal_window_probe)
