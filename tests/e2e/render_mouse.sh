#!/usr/bin/env bash
# The mouse is the touch: in the window, a player drags a starting unit from
# its tile to a free one with the mouse, then the window is told to close (as
# the desktop does on logout). The move is in the settings store afterwards
# and the app leaves cleanly.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
scenes=$here/../../scenes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in xvfb-run xdotool; do
  command -v $tool >/dev/null || { echo "render mouse: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done
export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS=suppressions=$here/render_lsan.supp

# A new device places its starting units on tiles 6, 7 and 8.
read -r fx fy < <(python3 "$here/render_check.py" point "$scenes" 720 1280 Board/Tile6)
read -r tx ty < <(python3 "$here/render_check.py" point "$scenes" 720 1280 Board/Tile0)

cat > "$work/play.sh" <<PLAY
set -eu
"$gyrix" --scene main --data-dir "$work/data" --width 720 --height 1280 2> "$work/log.txt" &
app=\$!
# The window shows with its first frame drawn.
window=\$(xdotool search --sync --onlyvisible --name '^Gyrix\$' | head -1)
sleep 1
xdotool mousemove --window "\$window" $fx $fy mousedown 1
sleep 0.3
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "\$window" \$(( $fx + ($tx - $fx) * i / 8 )) \$(( $fy + ($ty - $fy) * i / 8 ))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 1
kill -TERM \$app
wait \$app
PLAY
if ! xvfb-run -a -s "-screen 0 1920x1920x24" bash "$work/play.sh"; then
  echo "render mouse: the app did not leave cleanly"
  cat "$work/log.txt"
  exit 1
fi
prefs=$(printf 'prefs\n' | "$gyrix" --headless --scene main --data-dir "$work/data" 2>/dev/null)
echo "$prefs" | python3 -c '
import json, sys
p = json.load(sys.stdin)
moved = p.get("FloorData0") == 1 and p.get("FloorData6", 0) == 0
sys.exit(0 if moved else "render mouse: the dragged unit should now stand on tile 0, the store says %s" % p)'
echo "render mouse: ok"
