#!/usr/bin/env bash
# The store's review sheet in the window, under a virtual display with
# software OpenGL: launched from the hub's review flag over the board, it is
# drawn as a card at the bottom with its close control, and it stays up,
# since at the window the person, not the profile's viewer, closes it.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render review"

printf 'advance 6\nad close\nadvance 6\ncall Quorvex.openReviewDialogByGoogle\nadvance 6\nstate\n' \
    > "$work/sheet.gyrix"
if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --data-dir "$work/data" \
    --script "$work/sheet.gyrix" --width 360 --height 640 \
    --screenshot "$work/sheet.png" > "$work/sheet.json" 2> "$work/sheet.log"; then
  cat "$work/sheet.log"
  exit 1
fi

python3 - "$here" "$work" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[1])
from render_check import read_png
work = sys.argv[2]

def check(cond, what):
    if not cond:
        sys.exit("render review: " + what)

def near(pixel, color, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, color))

ops = [json.loads(l)["op"] for l in open(work + "/data/review.jsonl")]
check(ops == ["createClient", "requestFlow", "launch", "sheetShown"],
      "the sheet is up and nobody closed it: %s" % ops)
width, height, rows = read_png(work + "/sheet.png")
unit = min(width, height)
margin = 0.05 * unit
sheet = (250, 250, 250)
top = int(height * 0.6) + 4 # the sheet reaches 40 % up the screen
check(near(rows[top][int(margin) + 4], sheet), "the sheet's card: %s" % (rows[top][int(margin) + 4],))
check(not near(rows[top - 12][int(margin) + 4], sheet), "the card ends at 40 %% of the height")
blue = (51, 115, 217)
x, y = int(width - 2 * margin - 0.4 * unit) + 4, height - int(2 * margin) - 4
check(near(rows[y][x], blue), "the close control: %s" % (rows[y][x],))
print("render review: ok")
PY
