#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYRIX_BENCH=OFF >/dev/null
ninja -C build/release gyrix
exec build/release/app/gyrix --script tools/demo.gyrix "$@"
