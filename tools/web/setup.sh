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
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm may come from elsewhere than Debian (with npm inside).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "web setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
