#!/usr/bin/env bash
# A frame in the middle of a battle: the fight control is gone and every unit
# still fighting shows in its colour where the physics has moved it.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render battle"

# A stocked board against the last level's six enemies, stored by a first run
# as a device would have it from earlier play.
{
  printf 'pref FirstLevel 1\npref LevelNumber 20\n'
  for tile in 0 1 2 3 4 5 6 7 8 9; do printf 'pref FloorData%d %d\n' "$tile" $((tile % 6 + 2)); done
  # The daily reward was claimed just now (the window runs on the device's
  # clock), so its dialog stays shut.
  printf 'pref isFirstTime1 1\n'
  paste -d' ' <(printf 'pref olddate%s\n' year month day hour minit sec) \
    <(date '+%Y %-m %-d %-H %-M %-S' | tr ' ' '\n')
} | "$gyrix" --headless --scene main --data-dir "$work/data" > /dev/null 2> "$work/log.txt" ||
  { cat "$work/log.txt"; exit 1; }
printf 'advance 0.5\ntap fightBtn\nadvance 1.2\nstate\n' > "$work/battle.gyrix"
if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --scene main --data-dir "$work/data" \
    --script "$work/battle.gyrix" --width 720 --height 1280 \
    --screenshot "$work/battle.png" > "$work/state.json" 2> "$work/log.txt"; then
  cat "$work/log.txt"
  exit 1
fi
python3 "$here/render_check.py" battle "$work/battle.png" 720 1280 "$here/../../scenes" "$work/state.json"
echo "render battle: ok"
