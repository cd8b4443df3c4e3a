#!/usr/bin/env bash
# The new-device board drawn in the window, under a virtual display with
# software OpenGL, in portrait and landscape: each frame has the asked size, is
# not blank, and shows the free tiles and the starting units in their colours
# where the camera puts them.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render board"

# The new device's daily reward is claimed first: its dialog would cover the board.
printf 'advance 1\ntap DailyClaim\nadvance 2\nstate\n' > "$work/board.gyrix"
for size in 720x1280 1280x720; do
  width=${size%x*} height=${size#*x}
  rm -rf "$work/data"
  if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --scene main --data-dir "$work/data" \
      --script "$work/board.gyrix" --width "$width" --height "$height" \
      --screenshot "$work/board-$size.png" > "$work/state-$size.json" 2> "$work/log-$size.txt"; then
    cat "$work/log-$size.txt"
    exit 1
  fi
  python3 "$here/render_check.py" board "$work/board-$size.png" "$width" "$height" \
    "$here/../../scenes" "$work/state-$size.json"
done
echo "render board: ok"
