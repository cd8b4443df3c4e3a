#!/usr/bin/env bash
# The power-up offer, the power-up unit's camera and the daily reward dialog
# drawn in the window under a virtual display with software OpenGL: each
# shot shows its widgets where the layout puts them, and the power-up shot is
# taken through the unit's own camera with the play controls hidden.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render offers"

shot() { # shot NAME DATA_DIR SCRIPT SPEC
  printf "$3" > "$work/$1.gyrix"
  if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --scene main --data-dir "$2" \
      --script "$work/$1.gyrix" --width 720 --height 1280 \
      --screenshot "$work/$1.png" > "$work/$1.json" 2> "$work/$1.log"; then
    cat "$work/$1.log"
    exit 1
  fi
  python3 "$here/render_widgets.py" "$work/$1.png" 720 1280 "$here/../../scenes" "$4"
}

# A new device: the daily reward dialog on its first day.
shot daily "$work/new" 'advance 1\nstate\n' \
  '{"shown": ["Canvas/DailyReward/DailyDialog/DailyClaim", "Canvas/DailyReward/DailyDialog/DailyDouble"]}'

# Level 5 after three losses, today's reward already claimed (the window runs
# on the device's clock): the offer panel opens by itself.
{
  printf 'pref FirstLevel 1\npref LevelNumber 5\npref power 3\npref isFirstTime1 1\n'
  paste -d' ' <(printf 'pref olddate%s\n' year month day hour minit sec) \
    <(date '+%Y %-m %-d %-H %-M %-S' | tr ' ' '\n')
} > "$work/prefs.gyrix"
"$gyrix" --headless --scene main --data-dir "$work/lost" --script "$work/prefs.gyrix" > /dev/null 2> "$work/prefs.log" ||
  { cat "$work/prefs.log"; exit 1; }
cp -r "$work/lost" "$work/granted"
shot offer "$work/lost" 'advance 1\nstate\n' \
  '{"shown": ["Canvas/PowerPanel/Offer", "Canvas/PowerPanel/ClosePower", "Canvas/Controls/RareSpinBtn"]}'

# The reward of the offer: the unit and its arrival effect seen through the
# unit's own camera, which the board's camera does not get so close to.
shot power "$work/granted" 'advance 1\ncall GameManager.PowerFullGyrix\nadvance 1.5\nstate\n' \
  '{"hidden": ["Canvas/PowerPanel/Offer", "Canvas/Controls/SpawnBtn"], "near": [0.8, 0.4, 1.0, 0.8]}'
echo "render offers: ok"
