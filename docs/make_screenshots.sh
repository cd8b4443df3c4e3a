#!/usr/bin/env bash
# Makes the README's pictures with the game's own screenshot command, each in
# portrait (720x1280, docs/NAME.png) and landscape (1280x720,
# docs/NAME-landscape.png): the board of a new device, a battle of a full
# board against level 20, the daily reward, the power-up offer, the settings
# and the win panel after a level is won; and the hub test scene after a
# rewarded video, with a top banner, and with a medium rectangle at the centre.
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
shot() { # DATA_DIR SCRIPT_TEXT NAME [SCENE_OPTION...]: both orientations, each from its own copy
  local data=$1 text=$2 name=$3
  shift 3
  local scene=("$@")
  [ ${#scene[@]} -gt 0 ] || scene=(--scene main)
  printf "$text" > "$work/script.gyrix"
  for size in 720x1280: 1280x720:-landscape; do
    local wh=${size%%:*} suffix=${size#*:}
    rm -rf "$work/copy" && mkdir -p "$data" && cp -r "$data" "$work/copy"
    "${run[@]}" "$gyrix" "${scene[@]}" --data-dir "$work/copy" --script "$work/script.gyrix" \
      --width "${wh%x*}" --height "${wh#*x}" --screenshot "docs/$name$suffix.png" > /dev/null 2>&1
  done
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

# Each device is offered its daily reward first: the first picture shows it,
# the others close it to clear the view.
shot "$work/new" 'advance 1\n' daily
shot "$work/new" 'advance 1\ntap DailyClaim\nadvance 2\n' board
shot "$work/new" 'advance 1\ntap DailyClaim\nadvance 2\ntap SettingsBtn\nadvance 0.5\n' settings
# A device on level 5 that lost its last three levels is offered a power-up unit.
stock "$work/offer" 5 3 3 2
printf 'pref power 3\n' | "$gyrix" --headless --scene main --data-dir "$work/offer" > /dev/null 2>&1
shot "$work/offer" 'advance 1\ncall DailyReward.CloseDialog\nadvance 0.5\n' offer
# Fifteen units against level 20's enemies: the largest battle the scene holds.
stock "$work/stocked" 20 2 3 4 5 6 7 2 3 4 5 6 7 2 3 4
shot "$work/stocked" 'advance 1\ntap DailyClaim\nadvance 2\ntap fightBtn\nadvance 1.5\n' battle
stock "$work/winner" 3 6 6 5 5 4
shot "$work/winner" 'advance 1\ntap DailyClaim\nadvance 2\ntap fightBtn\nadvance 14\n' win
# The person closes the start-up app-open ad and watches the video to its end.
shot "$work/hub" 'advance 4\nad close\nadvance 1\ntap InitialiseAds\nadvance 2\ntap ShowRewardedVideo\nadvance 1\nad watch\nadvance 1\n' \
  hubtest --main-scene hubtest
# A top banner, and a video closed before its end: the panel keeps clear of
# the banner and shows the hub's line for the unrewarded video.
shot "$work/hub-top" 'advance 4\nad close\nadvance 1\ntap BannerPosition\ntap InitialiseAds\nadvance 2\ntap ShowBanner\nadvance 2\ntap ShowRewardedVideo\nadvance 1\nad close\nadvance 5\n' \
  hubtest-top-banner --main-scene hubtest
# The medium rectangle at the centre: the controls above it, state and log below.
shot "$work/hub-mrec" 'advance 4\nad close\nadvance 1\ntap BannerPosition\ntap BannerPosition\ntap BannerPosition\ntap BannerPosition\ntap BannerPosition\ntap BannerPosition\ntap InitialiseAds\nadvance 2\ntap HideBanner\ntap ShowBigBanner\nadvance 2\n' \
  hubtest-mrec --main-scene hubtest
echo "make screenshots: docs/{board,battle,daily,offer,settings,win,hubtest,hubtest-top-banner,hubtest-mrec}{,-landscape}.png"
