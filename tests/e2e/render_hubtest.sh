#!/usr/bin/env bash
# The hub test scene in the window, portrait and landscape, under a virtual
# display with software OpenGL: after "initialise ads" and a rewarded video
# the state view, the controls and the log are drawn in their places (portrait:
# state above the controls, log below; landscape: controls on the left), above
# the banner of the ad initialisation.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render hubtest"

# The person closes the start-up app-open ad and watches the rewarded video.
printf 'advance 4\nad close\nadvance 1\ntap InitialiseAds\nadvance 2\ntap ShowRewardedVideo\nadvance 1\nad watch\nadvance 1\nstate\n' \
    > "$work/hubtest.gyrix"
shot() { # shot NAME WIDTH HEIGHT
  if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --main-scene hubtest --data-dir "$work/$1" \
      --script "$work/hubtest.gyrix" --width "$2" --height "$3" \
      --screenshot "$work/$1.png" > "$work/$1.json" 2> "$work/$1.log"; then
    cat "$work/$1.log"
    exit 1
  fi
}
shot portrait 720 1280 &
shot landscape 1280 720 &
wait %1
wait %2

python3 - "$here" "$work" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[1])
from render_check import check_frame
work = sys.argv[2]
scene = json.load(open(sys.argv[1] + "/../../scenes/hubtest.json"))

def check(cond, what):
    if not cond:
        sys.exit("render hubtest: " + what)

def color_of(path):
    objects = scene["objects"]
    for name in path.split("/"):
        o = next(o for o in objects if o["name"] == name)
        objects = o.get("children", [])
    image = next(c for c in o["components"] if c["type"] == "Image")
    return [round(v * 255) for v in image["color"][:3]]

def share(rows, x0, y0, x1, y1, color, tolerance=10):
    """Of a grid of points in the box (fractions of the frame, y from the top),
    the share showing the colour."""
    h, w = len(rows), len(rows[0])
    points = [(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * j / 8) for i in range(1, 8) for j in range(1, 8)]
    hits = sum(all(abs(a - b) <= tolerance for a, b in zip(rows[int(y * h)][int(x * w)], color))
               for x, y in points)
    return hits / len(points)

for name, width, height, areas in (
        ("portrait", 720, 1280, {"State": (0, 0, 1, 0.24), "Log": (0, 0.72, 1, 0.85)}),
        ("landscape", 1280, 720, {"State": (0.5, 0.08, 1, 0.5), "Log": (0.5, 0.58, 1, 0.8)})):
    state = json.loads(open(f"{work}/{name}.json").read().splitlines()[-1])
    check(state["scene"] == "hubtest", f"{name}: the test scene is up: {state['scene']}")
    check("HubTest: rewarded video: reward callback" in state["labels"]["logText"],
          f"{name}: the log shows the reward callback: {state['labels']['logText']}")
    rows = check_frame(f"{work}/{name}.png", width, height)
    for area, box in areas.items():
        part = share(rows, *box, color_of("HubTest/" + area))
        # Text covers part of each area; its own colour shows around it.
        check(part > 0.5, f"{name}: the {area} area shows its colour on only {part:.0%} of {box}")
    # The controls: a button's colour where the grid's first control sits.
    part = share(rows, *((0.02, 0.27, 0.3, 0.29) if name == "portrait" else (0.02, 0.02, 0.15, 0.08)),
                 color_of("HubTest/Controls/InitialiseAds"), tolerance=40)
    check(part > 0.5, f"{name}: the first control shows its colour on only {part:.0%}")
PY
echo "render hubtest: ok"
