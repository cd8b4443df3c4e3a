#!/usr/bin/env bash
# Sets up, checks the layering and the formatting, then builds and tests:
#  release  GCC, warnings as errors: every test; then no state outside the
#           engine, readable test names and the package
#  asan     GCC, address+undefined sanitizers: every test
#  tsan     clang, warnings as errors, thread sanitizer: the tree but the
#           benchmarks (the release build builds those) builds; the
#           engine's tests and the side-by-side engines run
#  web      the browser build (tools/web.sh --build-only): the golden
#           scripts headless in Node against the desktop's and its own, and
#           the page played in the system's Chromium (tools/web/e2e)
# and finally each fuzz target briefly.
# With GYRIX_PRUNE_BUILDS=1 (as CI sets it) each build folder is removed once
# its checks pass, so a full run needs room for one build at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
prune=${GYRIX_PRUNE_BUILDS:-0}
# A full disk shows up as compiler errors in the middle of a build; say it first.
free_mb=$(df -Pm . | awk 'NR==2 {print $4}')
echo "disk: ${free_mb} MB free"
[ "$free_mb" -ge 6000 ] || echo "disk: warning: a build needs about 3000 MB, a full run with GYRIX_PRUNE_BUILDS=0 about 9000 MB"
python3 tools/check_layers.py
python3 tools/check_engine_lookups.py

echo "== formatting"
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror
echo "formatting: ok"

# A parameterised case is named by a name generator, never by its bytes or
# its index.
check_test_names() {
  local bad
  bad=$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | grep -E 'byte object|/[0-9]+$' || true)
  if [ -n "$bad" ]; then
    echo "$bad"
    echo "test names: the cases above are not named; give their suite a name generator (tests/CaseName.h)"
    return 1
  fi
  echo "test names: ok"
}

# The browser build, checked against the desktop build in `desktop`.
web_stage() {
  echo "== web build"
  GYRIX_WEB_JOBS=$jobs bash tools/web.sh --build-only
  echo "== web tests"
  bash tests/e2e/golden_state.sh tools/web/gyrix-node tests/golden/web
  python3 tools/web/compare_golden.py "$1" tools/web/gyrix-node
  (cd tools/web && npm ci --no-audit --no-fund --silent && node --test e2e/)
  if [ "$prune" = 1 ]; then rm -rf build/web; fi
}

for variant in release asan tsan; do
  dir=build/$variant
  case $variant in
    release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYRIX_WERROR=ON) ;;
    asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DGYRIX_WERROR=ON -DGYRIX_SANITIZE=ON -DGYRIX_BENCH=OFF) ;;
    tsan) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DGYRIX_WERROR=ON
                 -DGYRIX_SANITIZE_THREAD=ON -DGYRIX_BENCH=OFF) ;;
  esac
  echo "== $variant build"
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  ninja -C "$dir" -j "$jobs"
  echo "== $variant tests"
  if [ "$variant" = tsan ]; then
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L engine
    ctest --test-dir "$dir" --output-on-failure -R '^SideBySide\.'
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
  if [ "$variant" = release ]; then
    python3 tools/check_static_state.py "$dir"
    check_test_names "$dir"
    bash tools/check_package.sh "$dir"
    web_stage "$dir/app/gyrix"
  fi
  if [ "$prune" = 1 ]; then rm -rf "$dir"; fi
done

# Every fuzz target for a short while: any crash, leak or undefined behaviour fails.
echo "== fuzz smoke"
bash tools/fuzz.sh all 20
