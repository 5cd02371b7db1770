#!/usr/bin/env bash
# Installs the Debian packages this project builds and tests with. Idempotent: packages that are
# already installed are skipped, and apt-get is only called when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libsdl2-dev libgl-dev libegl-dev libgles-dev libgl1-mesa-dri
  libcli11-dev libfmt-dev nlohmann-json3-dev libstb-dev
  libopenal-dev sox libsox-fmt-all vorbis-tools bc
  libvorbis-dev
  fonts-dejavu-core
  xvfb xauth
  libboost-dev
  clang libfuzzer-14-dev libclang-rt-14-dev
  python3 python3-matplotlib
  doxygen
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
