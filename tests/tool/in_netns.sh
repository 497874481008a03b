#!/bin/sh
# Runs a test inside a network namespace of its own, with a veth pair whose
# far end holds the printers' addresses. Broadcasts stay inside it.
#   in_netns.sh COMMAND [ARG...]
set -eu
if [ "$(id -u)" -eq 0 ]; then flags=--net; else flags=-rn; fi
exec unshare $flags -- sh -c '
  set -e
  ip link set lo up
  ip link add i11host type veth peer name i11prn
  ip addr add 192.0.2.1/24 dev i11host
  ip addr add 192.0.2.2/24 dev i11prn
  ip addr add 192.0.2.3/24 dev i11prn
  ip link set i11host up
  ip link set i11prn up
  exec "$@"' in_netns "$@"
