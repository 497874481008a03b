#!/bin/sh
# Installs the build into a scratch prefix and builds two small programs
# against it: one with find_package, one with pkg-config.
set -eu
build=$1
consumer=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
cmake -S "$consumer" -B "$scratch/cm" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/cm" >/dev/null
LD_LIBRARY_PATH="$scratch/prefix/lib" "$scratch/cm/consumer"
libdir=$(ls -d "$scratch"/prefix/lib* | head -n1)
PKG_CONFIG_PATH="$libdir/pkgconfig" cc "$consumer/main.c" -o "$scratch/pc" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs slipforge)
LD_LIBRARY_PATH="$libdir" "$scratch/pc"
