#!/usr/bin/env bash
# The board of a new device as the window draws it: the units are tops that
# stand taller than discs, their shadows fall away from the sun onto the
# arena, and the rings under them tell the sides apart by colour.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render look"

# The new device's daily reward is claimed first: its dialog would cover the board.
printf 'advance 1\ntap DailyClaim\nadvance 2\nstate\n' > "$work/look.gyrix"
if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --scene main --data-dir "$work/data" \
    --script "$work/look.gyrix" --width 720 --height 1280 \
    --screenshot "$work/look.png" > "$work/state.json" 2> "$work/log.txt"; then
  cat "$work/log.txt"
  exit 1
fi
python3 "$here/render_check.py" look "$work/look.png" 720 1280 "$here/../../scenes" "$work/state.json"
echo "render look: ok"
