#!/usr/bin/env bash
# Installs the Debian packages Gyrix builds and runs with. Safe to run again:
# it installs only what is missing and says nothing when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format dpkg-dev python3 clang libclang-rt-dev llvm
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev libsqlite3-dev libsdl2-dev libgl-dev libepoxy-dev libgl1-mesa-dri libglm-dev
  libmimalloc-dev nlohmann-json3-dev libcli11-dev liburiparser-dev libstb-dev fonts-dejavu-core libplplot-dev plplot-driver-cairo
  iso-codes
  xvfb xauth xdotool
)

source "$(dirname "$0")/install_missing.bash"
install_missing setup "${packages[@]}"
