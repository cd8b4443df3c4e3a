#!/usr/bin/env bash
# Sets up, builds and runs every test twice: a normal build with warnings as
# errors, and an address+undefined sanitizer build; then each fuzz target
# briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
python3 tools/check_layers.py

for variant in release asan; do
  dir=build/$variant
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYRIX_WERROR=ON)
  [ "$variant" = asan ] && flags=(-DCMAKE_BUILD_TYPE=Debug -DGYRIX_WERROR=ON -DGYRIX_SANITIZE=ON -DGYRIX_BENCH=OFF)
  echo "== $variant build"
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  ninja -C "$dir" -j "$jobs"
  echo "== $variant tests"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  if [ "$variant" = release ]; then bash tools/check_package.sh "$dir"; fi
done

# Every fuzz target for a short while: any crash, leak or undefined behaviour fails.
echo "== fuzz smoke"
bash tools/fuzz.sh all 20
