#!/bin/sh
# Fuzzes one libFuzzer program for a few seconds, starting from the
# committed corpus (read only: new inputs go to a scratch folder). Fails on
# any crash, leak, sanitizer report or time-out.
#   run_brief.sh <program> <corpus folder> <seconds>
set -eu
program=$1
corpus=$2
seconds=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
exec "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$scratch" "$corpus"
