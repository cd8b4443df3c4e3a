#!/usr/bin/env bash
# The mouse is the touch: in the window, a player first tries to drag a unit
# while the daily reward's dialog is open (nothing moves) and closes the
# dialog, drags the starting units from their tiles onto the board's four
# corner tiles, buys a unit with a click and merges it by dragging it onto
# another, clicks FIGHT while the unlock panel that announces the merge is
# open (nothing starts), closes the panel and moves one more unit; then the
# window is told to close (as the desktop does on logout). The moves are in
# the settings store afterwards and the app leaves cleanly.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
scenes=$here/../../scenes
source "$here/window_setup.bash" "render mouse" xdotool

printf 'pref Coins 100000\n' | "$gyrix" --headless --scene main --data-dir "$work/data" >/dev/null 2>&1
at() { python3 "$here/render_check.py" point "$scenes" 720 1280 "$1"; }
# A new device places its starting units on tiles 6, 7 and 8; the corners are
# tiles 0, 4, 10 and 14; a bought unit takes the first free tile.
drag() { # FROM_OBJECT TO_OBJECT: a press, a move in eight steps and a release
  read -r fx fy < <(at "$1")
  read -r tx ty < <(at "$2")
  cat <<STEP
xdotool mousemove --window "\$window" $fx $fy mousedown 1
sleep 0.3
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "\$window" \$(( $fx + ($tx - $fx) * i / 8 )) \$(( $fy + ($ty - $fy) * i / 8 ))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 0.6
STEP
}
click() { # OBJECT_PATH
  read -r cx cy < <(at "$1")
  echo "xdotool mousemove --window \"\$window\" $cx $cy click 1"
  echo "sleep 0.8"
}

{
  cat <<PLAY
set -eu
"$gyrix" --scene main --data-dir "$work/data" --width 720 --height 1280 2> "$work/log.txt" &
app=\$!
# The window shows with its first frame drawn.
window=\$(xdotool search --sync --onlyvisible --name '^Gyrix\$' | head -1)
sleep 1
PLAY
  drag Board/Tile6 Board/Tile2
  click Canvas/DailyReward/DailyDialog/DailyClose
  drag Board/Tile6 Board/Tile0
  drag Board/Tile7 Board/Tile4
  drag Board/Tile8 Board/Tile10
  click Canvas/Controls/SpawnBtn
  drag Board/Tile1 Board/Tile0
  click BattleCanvas/FightBtn
  click Canvas/GetGyrixPanel/CloseUnlock
  drag Board/Tile10 Board/Tile14
  cat <<'PLAY'
kill -TERM $app
wait $app
PLAY
} > "$work/play.sh"
if ! xvfb-run -a -s "-screen 0 1920x1920x24" bash "$work/play.sh"; then
  echo "render mouse: the app did not leave cleanly"
  cat "$work/log.txt"
  exit 1
fi
prefs=$(printf 'prefs\n' | "$gyrix" --headless --scene main --data-dir "$work/data" 2>/dev/null)
echo "$prefs" | python3 -c '
import json, sys
p = json.load(sys.stdin)
board = [p.get("FloorData%d" % i, 0) for i in range(15)]
# Corners 0 (merged to level 2), 4 and 14 hold units; every other tile is free.
expected = [2, 0, 0, 0, 1] + [0] * 9 + [1]
sys.exit(0 if board == expected else
         "render mouse: the board should be %s after the drags, the buy and the merge; it is %s"
         % (expected, board))'
echo "render mouse: ok"
