#!/usr/bin/env bash
# A session played in the window with real X mouse events (a buy, a move, a
# merge, the fight and the claim of the multiplied reward, closing the ads
# as a person does) and recorded with
# --record, then replayed headless from the recording alone: every
# checkpoint is reached, and again when watched in the window while the
# mouse clicks in it. Where to click comes from a headless run of the
# same gestures, which says where the game put its buttons and tiles.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render replay" xdotool

# In the window the person closes each full-screen ad with its close
# control (top right, shown after 3 s), which only the ad sees; the headless
# run that finds the click points lets the viewer watch and close them. No
# banner fills, but the window keeps the game scene's bottom banner room
# (an adaptive banner 56 dp tall on a screen 360 dp across: 112 px), which
# the headless run is given too, so its layout is the window's.
cat > "$work/profile.json" <<'JSON'
{"viewer": {"acts": "never", "watchSeconds": 1.5},
 "max": {"banner": {"fill": 0}}, "admob": {"banner": {"fill": 0}}}
JSON
sed 's/"never"/"always"/' "$work/profile.json" > "$work/dry-profile.json"
printf 'pref Coins 200000\n' | "$gyrix" --headless --scene main --data-dir "$work/data" >/dev/null 2>&1
cp -r "$work/data" "$work/dry-data"
"$gyrix" --headless --data-dir "$work/dry-data" --profile "$work/dry-profile.json" --record "$work/dry.rec" \
    >/dev/null 2>"$work/dry.log" <<'SCRIPT' || { echo "render replay: the headless run failed"; tail -3 "$work/dry.log"; exit 1; }
window 720 1280 112
advance 12
tap DailyClose
tap spawnBtn
advance 0.5
drag tile:0 tile:1
drag tile:1 tile:6
tap CloseUnlock
tap FightBtn
advance 25
tap ClaimBtn
SCRIPT
# The presses and releases in order, as X window pixels (from the top left).
mapfile -t points < <(python3 - "$work/dry.rec" <<'POINTS'
import sys
for line in open(sys.argv[1]):
    word = line.split()
    if word[:2] in (["touch", "down"], ["touch", "up"]):
        print(round(float(word[2]) - 0.5), round(1280 - float(word[3]) - 0.5))
POINTS
)
[ ${#points[@]} -eq 14 ] || { echo "render replay: the headless run made ${#points[@]} presses and releases, not 14"; exit 1; }

# Waits until the recording's latest checkpoint satisfies a Python condition on `s`.
cat > "$work/wait.py" <<'WAIT'
import json, sys, time
path, condition, limit = sys.argv[1], sys.argv[2], float(sys.argv[3])
deadline = time.time() + limit
while True:
    try:
        lines = open(path).read().split("\n")[:-1]  # the last one may be half written
    except FileNotFoundError:
        lines = []
    states = [l for l in lines if l.startswith("expect-state ")]
    if states:
        s = json.loads(states[-1][len("expect-state "):])
        if eval(condition, {"s": s}):
            sys.exit(0)
    if time.time() > deadline:
        sys.exit("render replay: not within %g s: %s" % (limit, condition))
    time.sleep(0.2)
WAIT
click() { # X Y
  echo "xdotool mousemove --window \"\$window\" $1 $2 click 1"
}
drag() { # FROM_X FROM_Y TO_X TO_Y: a press, a move in eight steps and a release
  cat <<STEP
xdotool mousemove --window "\$window" $1 $2 mousedown 1
sleep 0.3
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "\$window" \$(( $1 + ($3 - $1) * i / 8 )) \$(( $2 + ($4 - $2) * i / 8 ))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
STEP
}
wait_for() { # CONDITION SECONDS
  echo "python3 '$work/wait.py' '$work/window.rec' '$1' $2"
}
close_ad() { # the full-screen ad on screen, once its close control shows
  wait_for 's["ads"]["fullScreen"] is not None' 30
  echo "sleep 4"
  click 662 57
  wait_for 's["ads"]["fullScreen"] is None' 20
}
{
  cat <<PLAY
set -eu
"$gyrix" --data-dir "$work/data" --profile "$work/profile.json" --width 720 --height 1280 \
    --record "$work/window.rec" 2> "$work/log.txt" &
app=\$!
window=\$(xdotool search --sync --onlyvisible --name '^Gyrix\$' | head -1)
PLAY
  # The app-open ad over the game's first screen.
  wait_for 's["scene"] == "main" and s["shown"].get("spawnBtn")' 60
  close_ad
  echo "sleep 0.5"
  click ${points[0]}
  wait_for 'not s["shown"].get("DailyRewardDilog")' 20
  click ${points[2]}
  wait_for 's["board"][0] == 1' 20
  drag ${points[4]} ${points[5]}
  wait_for 's["board"][1] == 1 and s["board"][0] == 0' 20
  drag ${points[6]} ${points[7]}
  wait_for 's["board"][6] == 2' 20
  click ${points[8]}
  wait_for 'not s["shown"].get("getGyrixPanel")' 20
  click ${points[10]}
  wait_for 's["shown"].get("levelWinPanel")' 120
  echo "sleep 0.5"
  click ${points[12]}
  close_ad # the reward's video, watched to its end
  wait_for 'not s["shown"].get("levelWinPanel")' 30
  cat <<'PLAY'
kill -TERM $app
wait $app
PLAY
} > "$work/play.sh"
if ! xvfb-run -a -s "-screen 0 1920x1920x24" bash "$work/play.sh"; then
  echo "render replay: the session in the window did not go as played"
  tail -5 "$work/log.txt"
  exit 1
fi

if ! "$gyrix" --headless --script "$work/window.rec" >/dev/null 2>"$work/replay.log"; then
  echo "render replay: the replay did not reach the recorded state:"
  grep "script line" "$work/replay.log" | cut -c1-400
  exit 1
fi
# Watched in the window it plays the same, whatever the mouse does meanwhile.
cat > "$work/watch.sh" <<WATCH
set -eu
"$gyrix" --script "$work/window.rec" --screenshot "$work/watched.png" 2> "$work/watch.log" &
app=\$!
window=\$(xdotool search --sync --onlyvisible --name '^Gyrix\$' | head -1)
for i in 1 2 3 4 5 6; do
  xdotool mousemove --window "\$window" ${points[0]} click 1 || true
  sleep 1
done
wait \$app
WATCH
if ! xvfb-run -a -s "-screen 0 1920x1920x24" bash "$work/watch.sh"; then
  echo "render replay: watching the replay in the window did not reach the recorded state:"
  grep "script line\|gyrix:" "$work/watch.log" | cut -c1-400
  exit 1
fi
python3 - "$work/window.rec" <<'CHECK'
import json, sys
lines = open(sys.argv[1]).read().split("\n")
def fail(what):
    sys.exit("render replay: " + what)
if "mode window" not in lines:
    fail("the recording does not say it was made in the window")
if "window 720 1280 112" not in lines:
    fail("the window did not keep the banner's 112 px that the click points assume: %s"
         % [l for l in lines if l.startswith("window ")])
presses = sum(1 for l in lines if l.startswith("touch down "))
if presses != 9:
    fail("the recording should hold 9 presses (two on ads), not %d" % presses)
lengths = {l for l in lines if l.startswith("frame ")}
if len(lengths) < 3:
    fail("the window's frames should each be as long as they took: %s" % sorted(lengths)[:5])
states = [json.loads(l[len("expect-state "):]) for l in lines if l.startswith("expect-state ")]
won = next(s for s in states if s["shown"].get("levelWinPanel"))
end = states[-1]
if not (end["board"][6] == 2 and end["level"] == 2 and end["coins"] > won["coins"]):
    fail("the session should end on level 2 with the merged unit and the claimed reward: %s"
         % json.dumps({k: end[k] for k in ("board", "level", "coins")}))
CHECK
echo "render replay: ok ($(grep -c '^expect-state ' "$work/window.rec") checkpoints)"
