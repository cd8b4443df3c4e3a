#!/usr/bin/env bash
# The ads in the window, under a virtual display with software OpenGL: the
# board of a new device with the banner of the ad initialisation at the
# bottom once the start-up app-open ad is closed, and the countdown's interstitial drawn over the whole game as the
# stand-in's test ad (the person at the window has not closed it).
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render ads"

shot() { # shot NAME SCRIPT
  printf "$2" > "$work/$1.gyrix"
  if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --data-dir "$work/$1" \
      --script "$work/$1.gyrix" --width 360 --height 640 \
      --screenshot "$work/$1.png" > "$work/$1.json" 2> "$work/$1.log"; then
    cat "$work/$1.log"
    exit 1
  fi
}

# The start-up app-open ad stays until the person closes it.
shot banner 'advance 6\nad close\nadvance 6\nstate\n' &
# Level 6 counts down to its interstitial 15 s into the level.
shot inter 'pref LevelNumber 6\nadvance 6\nad close\nadvance 6\ncall InterestitialsManager.loadInterestitials\nadvance 20\nstate\n' &
wait %1
wait %2

python3 - "$here" "$work" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[1])
from render_check import read_png
work = sys.argv[2]

def check(cond, what):
    if not cond:
        sys.exit("render ads: " + what)

def near(pixel, color, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, color))

state = json.loads(open(work + "/banner.json").read().splitlines()[-1])
check(state["scene"] == "main", "the board is up: %s" % state["scene"])
banners = state["ads"]["banners"]
check(len(banners) == 1 and banners[0]["anchor"].startswith("bottom"),
      "one banner at the bottom: %s" % banners)
width, height, rows = read_png(work + "/banner.png")
grey = (235, 235, 242)
check(near(rows[height - 4][3], grey) and near(rows[height - 4][width - 4], grey),
      "the banner spans the bottom edge: %s %s" % (rows[height - 4][3], rows[height - 4][width - 4]))
check(not near(rows[height - 100][3], grey), "the banner is a strip, not the screen")

state = json.loads(open(work + "/inter.json").read().splitlines()[-1])
ad = state["ads"]["fullScreen"]
check(ad is not None and ad["format"] == "interstitial", "the interstitial is on screen: %s" % ad)
width, height, rows = read_png(work + "/inter.png")
backdrop = (15, 18, 31)
for x, y in ((5, 5), (width - 5, height // 2), (5, height - 5)):
    check(near(rows[y][x], backdrop), "the ad covers the game at %d,%d: %s" % (x, y, rows[y][x]))
blue = (51, 115, 217)
check(near(rows[height // 2][width // 10], blue), "the test ad's card: %s" % (rows[height // 2][width // 10],))
print("render ads: ok")
PY
