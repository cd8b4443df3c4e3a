#!/usr/bin/env bash
# A scripted session from the splash scene (buy, a move, a merge, the fight
# and the claim of the multiplied reward) recorded with --record, then
# replayed from the recording alone: the profile file and the data directory
# are gone by then, and the replay reaches the recorded state at every
# checkpoint. The same recording with one touch moved stops at the first
# checkpoint after that touch's frame, naming its line, the frame and the
# first differing member with both values. A replay does not touch a data
# directory that already holds a run, nor record over itself.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '{"viewer": {"watchSeconds": 1.5}}\n' > "$work/profile.json"
cat > "$work/session.gyrix" <<'SCRIPT'
pref Coins 200000
advance 12
call DailyReward.CloseDialog
tap spawnBtn
advance 0.5
drag tile:0 tile:1
drag tile:1 tile:6
tap CloseUnlock
state
tap FightBtn
advance 25
state
tap ClaimBtn
advance 6
state
SCRIPT
"$gyrix" --headless --data-dir "$work/data" --profile "$work/profile.json" \
    --script "$work/session.gyrix" --record "$work/session.rec" >"$work/played.out" 2>"$work/played.log" ||
    { echo "replay session: the recorded run failed:"; tail -5 "$work/played.log"; exit 1; }
python3 - "$work/played.out" <<'CHECK'
import json, sys
merged, won, claimed = [json.loads(line) for line in open(sys.argv[1])]
def check(cond, what, state):
    if not cond:
        sys.exit("replay session: %s: %s" % (what, json.dumps(state)[:600]))
check(merged["board"][6] == 2 and merged["board"][0] == 0 and merged["board"][1] == 0,
      "the bought unit is moved, then merged on tile 6", merged)
check(won["shown"]["levelWinPanel"], "level 1 is won", won)
check(claimed["coins"] > won["coins"] and not claimed["shown"]["levelWinPanel"],
      "the claim pays the multiplied reward", claimed)
CHECK

rm -rf "$work/profile.json" "$work/data"
if ! "$gyrix" --headless --script "$work/session.rec" >"$work/replay.out" 2>"$work/replay.log"; then
    echo "replay session: the replay did not reach the recorded state:"
    grep "script line" "$work/replay.log" | cut -c1-400
    exit 1
fi
checkpoints=$(grep -c '^expect-state ' "$work/session.rec")
[ "$checkpoints" -ge 20 ] || { echo "replay session: only $checkpoints checkpoints"; exit 1; }

# The buy's press moved off the button: the purchase is not made, which the
# checkpoint after the frame of the release shows.
python3 - "$work/session.rec" "$work/moved.rec" "$work/expected.txt" <<'MOVE'
import sys
lines = open(sys.argv[1]).read().split("\n")
down = next(i for i, l in enumerate(lines) if l.startswith("touch down "))
lines[down] = "touch down 40 640"
up = next(i for i in range(down, len(lines)) if lines[i].startswith("touch up "))
frame = next(i for i in range(up, len(lines)) if lines[i].startswith("frame "))
check = next(i for i in range(frame, len(lines)) if lines[i].startswith("expect-state "))
frames = sum(1 for l in lines[:check] if l.startswith("frame "))
open(sys.argv[2], "w").write("\n".join(lines))
open(sys.argv[3], "w").write("script line %d: expect-state: at frame %d the state differs at /" % (check + 1, frames))
MOVE
set +e
"$gyrix" --headless --script "$work/moved.rec" >/dev/null 2>"$work/moved.log"
code=$?
set -e
message=$(grep "script line" "$work/moved.log" || true)
if [ "$code" -ne 2 ] || [[ "$message" != "$(cat "$work/expected.txt")"* ]] ||
   [[ "$message" != *": expected "*", now "* ]]; then
    echo "replay session: a moved touch should stop the replay (exit 2) with"
    echo "  $(cat "$work/expected.txt")...: expected X, now Y"
    echo "it exited $code with: ${message:0:400}"
    exit 1
fi

# The replay keeps away from a data directory that holds a run.
mkdir -p "$work/used"
printf 'pref Coins 5\n' | "$gyrix" --headless --scene main --data-dir "$work/used" >/dev/null 2>&1
set +e
"$gyrix" --headless --data-dir "$work/used" --script "$work/session.rec" >/dev/null 2>"$work/used.log"
code=$?
set -e
coins=$(printf 'prefs\n' | "$gyrix" --headless --scene main --data-dir "$work/used" 2>/dev/null |
        python3 -c 'import json, sys; print(json.load(sys.stdin)["Coins"])')
if [ "$code" -ne 1 ] || ! grep -q "already holds settings" "$work/used.log" || [ "$coins" != 5 ]; then
    echo "replay session: a replay into a used data directory should be refused and leave it as it was"
    echo "(exit $code, coins $coins): $(cat "$work/used.log")"
    exit 1
fi
# Recording over the script being replayed would lose it.
cp "$work/session.rec" "$work/kept.rec"
if "$gyrix" --headless --script "$work/session.rec" --record "$work/session.rec" >/dev/null 2>"$work/self.log" ||
   ! cmp -s "$work/session.rec" "$work/kept.rec"; then
    echo "replay session: --record over its own script should be refused: $(cat "$work/self.log")"
    exit 1
fi
echo "replay session: ok ($checkpoints checkpoints)"
