#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# is missing. Does nothing (and needs no network) when everything is there.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # library dependencies
  libstb-dev libjbig-dev libqrencode-dev
  # test peers and tools
  socat xxd iproute2 util-linux
  zbar-tools zxing-cpp-tools jbigkit-bin netpbm
  python3 python3-pil zint
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
