#!/bin/sh
# Installs the build into a scratch prefix, as `cmake --install` does for a
# user: the public library folder holds only libslipforge with its
# pkg-config and CMake files, the agent's two printer libraries sit in its
# private folder, and both programs run from the prefix in a clean
# environment (no LD_LIBRARY_PATH), the agent loading its label library from
# that private folder.
#   check_install.sh <build> <bindir> <libdir> <sanitizers>
set -eu
build=$1
bindir=$2
libdir=$3
sanitize=${4:-}
scratch=$(mktemp -d)
agent_pid=
cleanup() {
  if [ -n "$agent_pid" ]; then kill "$agent_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=$(realpath "$scratch")/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
bin=$prefix/$bindir
lib=$prefix/$libdir

# The library folder, with the version numbers and build type written out.
got=$(cd "$lib" && find . \( -type f -o -type l \) | sort |
      sed -E -e 's/\.so\.[0-9]+\.[0-9]+\.[0-9]+$/.so.X.Y.Z/' -e 's/\.so\.[0-9]+$/.so.X/' \
             -e 's/slipforgeTargets-[a-z]+\.cmake$/slipforgeTargets-CONFIG.cmake/')
expected='./cmake/slipforge/slipforgeConfig.cmake
./cmake/slipforge/slipforgeConfigVersion.cmake
./cmake/slipforge/slipforgeTargets-CONFIG.cmake
./cmake/slipforge/slipforgeTargets.cmake
./kelvane/libPOS_SDK.so
./kelvane/libharnlo.so
./libslipforge.so
./libslipforge.so.X
./libslipforge.so.X.Y.Z
./pkgconfig/slipforge.pc'
[ "$got" = "$expected" ] || fail "files under $libdir:
$got
expected:
$expected"

# Every library each program needs is found, the prefix's own from the
# prefix, by the programs' run paths alone.
trace=$(env -i LD_TRACE_LOADED_OBJECTS=1 "$bin/kelvane")
echo "$trace" | grep -q 'not found' && fail "kelvane misses a library:
$trace"
# Where the trace found a library, without the run path's "bin/..".
found() { realpath -s "$(echo "$trace" | awk -v n="$1" '$1 == n { print $3 }')"; }
[ "$(found libslipforge.so.1)" = "$lib/libslipforge.so.1" ] ||
  fail "kelvane does not take the prefix's libslipforge:
$trace"
[ "$(found libharnlo.so)" = "$lib/kelvane/libharnlo.so" ] ||
  fail "kelvane does not take libharnlo from its private folder:
$trace"

# kelvane: --version and --help without a display, a plain line and status 1
# when it would need one, status 2 for an option it does not know.
out=$(env -i "$bin/kelvane" --version) || fail "kelvane --version: status $?"
echo "$out" | grep -Eqx 'kelvane [0-9]+(\.[0-9]+)+' || fail "kelvane --version printed: $out"
out=$(env -i "$bin/kelvane" --help) || fail "kelvane --help: status $?"
echo "$out" | grep -q -- '--version' || fail "kelvane --help printed: $out"
status=0
out=$(env -i "$bin/kelvane" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "kelvane without a display: status $status, $out"
[ "$(echo "$out" | wc -l)" -eq 1 ] && echo "$out" | grep -q 'no display' &&
  echo "$out" | grep -q 'xvfb-run' || fail "kelvane without a display printed: $out"
status=0
out=$(env -i "$bin/kelvane" --no-such-option 2>&1) || status=$?
[ "$status" -eq 2 ] && echo "$out" | grep -q 'no-such-option' ||
  fail "kelvane with an unknown option: status $status, $out"

# dovemark (when the build has it) runs from the prefix as well.
if [ -e "$bin/dovemark" ]; then
  trace=$(env -i LD_TRACE_LOADED_OBJECTS=1 "$bin/dovemark")
  echo "$trace" | grep -q 'not found' && fail "dovemark misses a library:
$trace"
  out=$(env -i "$bin/dovemark" --version) || fail "dovemark --version: status $?"
  echo "$out" | grep -Eqx 'dovemark [0-9]+(\.[0-9]+)+' || fail "dovemark --version printed: $out"
fi

# The label library, loaded by name at start-up for make setlcom, comes from
# the private folder. AddressSanitizer's dlopen searches its own library's
# run path instead of the program's, so a sanitized build cannot show it.
case "$sanitize" in *address*)
  echo "label library check skipped under AddressSanitizer"
  exit 0 ;;
esac
mkdir -p "$scratch/work" "$scratch/home" "$scratch/dev" "$scratch/runtime" \
         "$scratch/data/Packages/Pelko/LocalState"
chmod 700 "$scratch/runtime"
echo 0 >"$scratch/data/Packages/Pelko/LocalState/port.txt"  # any free port
printf 'make=setlcom\nsize=58\nmaxcharsinaline=48\nprintemptyline=1\ncutpaper=0\nreact_native_desktop=0\nqrcodewidth=0\ninterface=usb\n' \
  >"$scratch/work/config.txt"
(cd "$scratch/work" &&
  exec env -i HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" \
    XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
    POS_SDK_DEV_ROOT="$scratch/dev" HARNLO_DEV_ROOT="$scratch/dev" \
    "$bin/kelvane" >"$scratch/agent.out" 2>&1) &
agent_pid=$!
# No label printer is there: the agent binds the library, then waits in its
# "Open Printer failed" box; the test ends it.
tries=0
until grep -Fq "$lib/kelvane/libPOS_SDK.so" "/proc/$agent_pid/maps" 2>/dev/null; do
  tries=$((tries + 1))
  kill -0 "$agent_pid" 2>/dev/null && [ "$tries" -lt 600 ] ||
    fail "kelvane did not load $lib/kelvane/libPOS_SDK.so: $(cat "$scratch/agent.out")"
  sleep 0.1
done
kill "$agent_pid"
wait "$agent_pid" 2>/dev/null || true
agent_pid=
