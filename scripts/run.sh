#!/usr/bin/env bash
# Installs what is missing, builds the library, Dovemark and Kelvane (no
# tests, benchmarks or fuzz targets), installs them under ./stage and starts
# Dovemark, the settings tool. Without a display Dovemark says so and exits
# with status 1; the programs are installed either way.
#   JOBS=4 scripts/run.sh [dovemark arguments...]
# It builds in ./build-run, apart from the test command's ./build, so that
# neither rebuilds what the other built with other options.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-run"
jobs=${JOBS:-$(nproc)}
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSLIPFORGE_BUILD_TESTS=OFF -DSLIPFORGE_BUILD_BENCHMARKS=OFF \
  -DSLIPFORGE_BUILD_TOOL=ON -DSLIPFORGE_BUILD_AGENT=ON >/dev/null
cmake --build "$build" -j"$jobs"
cmake --install "$build" --prefix "$top/stage" >/dev/null
echo "installed under $top/stage:"
echo "  library: $top/stage/lib/libslipforge.so"
echo "  header:  $top/stage/include/slipforge.h"
echo "  pkg-config: PKG_CONFIG_PATH=$top/stage/lib/pkgconfig pkg-config --cflags --libs slipforge"
echo "  print agent: $top/stage/bin/kelvane (run it in the folder that holds config.txt)"
echo "starting $top/stage/bin/dovemark"
exec "$top/stage/bin/dovemark" "$@"
