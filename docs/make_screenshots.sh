#!/usr/bin/env bash
# Makes the README's pictures with the game's own screenshot command: the
# board of a new device, a battle of a full board against level 20, and the
# win panel after a level is won; and the hub test scene after a rewarded video,
# with a top banner, and with a medium rectangle at the centre.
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
shot() { # DATA_DIR SCRIPT_TEXT OUTPUT [SCENE_OPTION...]
  printf "$2" > "$work/script.gyrix"
  local data=$1 out=$3
  shift 3
  local scene=("$@")
  [ ${#scene[@]} -gt 0 ] || scene=(--scene main)
  "${run[@]}" "$gyrix" "${scene[@]}" --data-dir "$data" --script "$work/script.gyrix" \
    --width 720 --height 1280 --screenshot "$out" > /dev/null 2>&1
}
stock() { # DATA_DIR LEVEL UNIT_LEVEL...: a device that reached LEVEL with this board
  local dir=$1 level=$2
  shift 2
  {
    printf 'pref FirstLevel 1\npref LevelNumber %d\npref Coins 1250000\n' "$level"
    local tile=0
    for unit in "$@"; do printf 'pref FloorData%d %d\n' $tile "$unit"; tile=$((tile + 1)); done
  } | "$gyrix" --headless --scene main --data-dir "$dir" > /dev/null 2>&1
}

# Each device is offered its daily reward first: claiming it clears the view.
shot "$work/new" 'advance 1\ntap DailyClaim\nadvance 2\n' docs/board.png
# Fifteen units against level 20's enemies: the largest battle the scene holds.
stock "$work/stocked" 20 2 3 4 5 6 7 2 3 4 5 6 7 2 3 4
shot "$work/stocked" 'advance 1\ntap DailyClaim\nadvance 2\ntap fightBtn\nadvance 1.5\n' docs/battle.png
stock "$work/winner" 3 6 6 5 5 4
shot "$work/winner" 'advance 1\ntap DailyClaim\nadvance 2\ntap fightBtn\nadvance 14\n' docs/win.png
# The person closes the start-up app-open ad and watches the video to its end.
shot "$work/hub" 'advance 4\nad close\nadvance 1\ntap InitialiseAds\nadvance 2\ntap ShowRewardedVideo\nadvance 1\nad watch\nadvance 1\n' \
  docs/hubtest.png --main-scene hubtest
# A top banner, and a video closed before its end: the panel keeps clear of
# the banner and shows the hub's line for the unrewarded video.
shot "$work/hub-top" 'advance 4\nad close\nadvance 1\ntap BannerPosition\ntap InitialiseAds\nadvance 2\ntap ShowBanner\nadvance 2\ntap ShowRewardedVideo\nadvance 1\nad close\nadvance 5\n' \
  docs/hubtest-top-banner.png --main-scene hubtest
# The medium rectangle at the centre: the controls above it, state and log below.
shot "$work/hub-mrec" 'advance 4\nad close\nadvance 1\ntap BannerPosition\ntap BannerPosition\ntap BannerPosition\ntap BannerPosition\ntap BannerPosition\ntap BannerPosition\ntap InitialiseAds\nadvance 2\ntap HideBanner\ntap ShowBigBanner\nadvance 2\n' \
  docs/hubtest-mrec.png --main-scene hubtest
echo "make screenshots: docs/board.png, docs/battle.png, docs/win.png, docs/hubtest.png,"
echo "  docs/hubtest-top-banner.png and docs/hubtest-mrec.png"
