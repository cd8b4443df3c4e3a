#!/usr/bin/env bash
# Installs the Debian packages the browser build and its tests need: the
# toolchain, the host tools that build the libraries' sources, the header-only
# libraries and fonts the game ships, Node.js with npm, and Chromium. Silent
# when all are there.
set -euo pipefail
packages=(
  emscripten binaryen node-acorn dpkg-dev build-essential cmake ninja-build tcl python3
  nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev fonts-dejavu-core iso-codes
  chromium
)
# Node.js and npm may come from elsewhere than Debian (with npm inside).
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
source "$(dirname "$0")/../install_missing.bash"
install_missing "web setup" "${packages[@]}"
