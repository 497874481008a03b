#!/usr/bin/env bash
# Installs what is missing, builds everything, installs it under ./stage and
# starts Dovemark, the settings tool. Without a display Dovemark says so and
# exits; the library is installed either way.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build" -j"$(nproc)"
cmake --install "$top/build" --prefix "$top/stage" >/dev/null
echo "slipforge installed:"
echo "  library: $top/stage/lib/libslipforge.so"
echo "  header:  $top/stage/include/slipforge.h"
echo "  pkg-config: PKG_CONFIG_PATH=$top/stage/lib/pkgconfig pkg-config --cflags --libs slipforge"
echo "starting $top/stage/bin/dovemark"
exec "$top/stage/bin/dovemark" "$@"
