#!/usr/bin/env bash
# Makes the README's pictures with the game's own screenshot command: the
# board of a new device, and a battle of a stocked board against level 20.
# Usage: docs/make_screenshots.sh [GYRIX_BINARY]   (default: build/release/app/gyrix)
set -euo pipefail
cd "$(dirname "$0")/.."
gyrix=${1:-build/release/app/gyrix}
[ -x "$gyrix" ] || { echo "make screenshots: no game binary at $gyrix (build it first)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Without a desktop, a virtual display with software OpenGL stands in.
run=()
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export LIBGL_ALWAYS_SOFTWARE=1
  run=(xvfb-run -a -s "-screen 0 1920x1920x24")
fi
shot() { # DATA_DIR SCRIPT_TEXT OUTPUT
  printf "$2" > "$work/script.gyrix"
  "${run[@]}" "$gyrix" --scene main --data-dir "$1" --script "$work/script.gyrix" \
    --width 720 --height 1280 --screenshot "$3" > /dev/null
}

shot "$work/new" 'advance 1\n' docs/board.png

{
  printf 'pref FirstLevel 1\npref LevelNumber 20\npref Coins 1250000\n'
  for tile in 0 1 2 3 4 5 6 7 8 9 10 11; do printf 'pref FloorData%d %d\n' "$tile" $((tile % 6 + 2)); done
} | "$gyrix" --headless --scene main --data-dir "$work/stocked" > /dev/null
shot "$work/stocked" 'advance 0.5\ntap fightBtn\nadvance 1.5\n' docs/battle.png
echo "make screenshots: docs/board.png and docs/battle.png"
