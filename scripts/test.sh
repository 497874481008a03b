#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite with ctest inside
# a private network namespace, so no test can reach the host's network.
#   scripts/test.sh [build-dir] [extra cmake arguments...]
# CTEST_ARGS adds arguments to ctest (e.g. CTEST_ARGS="-L threaded").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true
case "$build" in /*) ;; *) build="$top/$build" ;; esac

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"$(nproc)"

jobs=$(nproc)
run_ctest="cd '$build' && ctest --output-on-failure -j$jobs --timeout 600 ${CTEST_ARGS:-}"
if [[ $(id -u) -eq 0 ]]; then
  exec unshare --net -- sh -c "ip link set lo up && $run_ctest"
else
  exec unshare -rn -- sh -c "ip link set lo up && $run_ctest"
fi
