#!/usr/bin/env bash
# The game scene keeps the room of its banner from its start: in the window,
# the interface is laid out clear of the banner's strip before the banner
# has come, and does not move when it comes; a banner the hub shows at the
# top keeps its room along the top edge.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render banner room"

play() { # NAME SCRIPT [OPTIONS...]: the run in the window, recorded
  local name=$1 script=$2
  shift 2
  printf "$script" > "$work/$name.gyrix"
  if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --data-dir "$work/$name" "$@" \
      --script "$work/$name.gyrix" --width 720 --height 1280 --record "$work/$name.rec" \
      > "$work/$name.out" 2> "$work/$name.log"; then
    echo "render banner room: the $name run failed"; tail -5 "$work/$name.log"; exit 1
  fi
}
play bottom 'advance 4\nad close\nframes 20\nstate\nadvance 6\nstate\nquit\n'
# The hub test scene puts the banners at the top, then opens the game scene.
play top 'advance 4\nad close\nadvance 1\ntap BannerPosition\ntap InitialiseAds\nadvance 2\ntap ShowBanner\nadvance 2\ntap OpenGameScene\nadvance 3\nstate\nquit\n' \
  --main-scene hubtest
python3 - "$work/bottom.rec" "$work/top.rec" <<'CHECK'
import json, sys
def seen(path):
    """(banners on screen, (bottom inset, top inset)) at each state of the game scene."""
    insets, out = (0, 0), []
    for line in open(path):
        if line.startswith("window "):
            w = [int(x) for x in line.split()[1:]] + [0]
            insets = (w[2], w[3])
        elif line.startswith("expect-state "):
            s = json.loads(line[len("expect-state "):])
            if s["scene"] == "main":
                out.append((s["ads"]["banners"], insets))
    return out
bottom = seen(sys.argv[1])
if not any(b for b, _ in bottom) or not any(not b for b, _ in bottom):
    sys.exit("render banner room: the game scene was not seen both before and after its banner: %s" % bottom[:3])
rooms = {i for _, i in bottom}
if len(rooms) != 1 or rooms.pop()[0] == 0:
    sys.exit("render banner room: the bottom room was %s before the banner and after it" % bottom)
top = seen(sys.argv[2])
if not top or not top[-1][0] or not top[-1][0][0]["anchor"].startswith("top"):
    sys.exit("render banner room: no top banner in the game scene: %s" % top)
if top[-1][1][1] == 0 or top[-1][1][0] != 0:
    sys.exit("render banner room: a top banner should keep its room at the top only, not %s" % (top[-1][1],))
CHECK

# In landscape the banner is not a whole number of pixels tall: its room is
# the rows it is drawn on, so the hub test's panel starts on the row below
# the banner, with no row of the world between them.
printf 'advance 4\nad close\nadvance 1\ntap BannerPosition\ntap InitialiseAds\nadvance 2\ntap ShowBanner\nadvance 2\n' \
  > "$work/wide.gyrix"
if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --data-dir "$work/wide" --main-scene hubtest \
    --script "$work/wide.gyrix" --width 1280 --height 720 --screenshot "$work/wide.png" \
    > "$work/wide.out" 2> "$work/wide.log"; then
  echo "render banner room: the landscape run failed"; tail -5 "$work/wide.log"; exit 1
fi
python3 - "$here" "$work/wide.png" <<'CHECK'
import sys
sys.path.insert(0, sys.argv[1])
from render_check import read_png
width, height, rows = read_png(sys.argv[2])
banner = rows[0][5]
strip = next(y for y in range(height) if rows[y][5] != banner)
if strip < 50:
    sys.exit("render banner room: no top banner at the top of the landscape frame")
below = [rows[y][5] for y in range(strip, strip + 4)]
if len(set(below)) != 1:
    sys.exit("render banner room: the rows under the banner's %d are %s, not the panel's alone" % (strip, below))
CHECK
echo "render banner room: ok"
