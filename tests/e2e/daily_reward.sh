#!/usr/bin/env bash
# The daily reward on seven successive days from a new device, the device
# clock moved about 25 hours each time and the level started anew so that the
# dialog decides again: odd days claimed plain, even days doubled through a
# rewarded video of the stand-in network. Then the cycle starts over, and a
# start less than a day after a claim opens nothing.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - > "$work/days.gyrix" <<'PY'
from datetime import datetime, timedelta
start = datetime(2026, 3, 1, 8, 0, 0)
print("clock %s+01:00" % start.isoformat())
print("advance 12")  # the splash scene hands over to the game scene
for day in range(1, 9):
    if day > 1:
        print("clock %s+01:00" % (start + timedelta(hours=25 * (day - 1))).isoformat())
        print("call GameManager.NoThanksBtn")  # the next level: a fresh game scene
        print("advance 9")
    print("state")
    if day == 8:
        break
    if day % 2:
        print("tap DailyClaim")
    else:
        print("call RVManager.loadRewardedVideoAds")
        print("advance 2")
        print("tap DailyDouble")
        print("advance 7")
    print("advance 2")
    print("prefs")
# Twelve hours after the eighth day's start: the dialog is still open
# unclaimed; claimed, a start 12 h later opens nothing.
print("tap DailyClaim")
print("advance 2")
print("clock %s+01:00" % (start + timedelta(hours=25 * 7 + 12)).isoformat())
print("call GameManager.NoThanksBtn")
print("advance 9")
print("state")
print("prefs")
PY
"$gyrix" --headless --data-dir "$work/data" --script "$work/days.gyrix" >"$work/out.jsonl" 2>"$work/log" ||
    { echo "the run failed:"; cat "$work/log"; exit 1; }

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
lines = [json.loads(l) for l in open(work + "/out.jsonl")]
def check(cond, what, data):
    if not cond:
        sys.exit("daily reward: %s: %s" % (what, json.dumps(data)))
# Day k (1..7): the state with the dialog open, then the prefs after the claim.
expected = [  # tickets, coins after each day's claim
    (1, 0), (5, 0), (8, 0), (8, 40), (8, 70), (8, 150), (18, 250)]
for k in range(7):
    state, prefs = lines[2 * k], lines[2 * k + 1]
    check(state["scene"] == "main" and state["shown"]["DailyRewardDilog"], "day %d opens the dialog" % (k + 1), state["shown"])
    covers = [state["shown"]["DaysButton:%d" % i] for i in range(8)]
    check(covers == [i > k for i in range(8)], "day %d uncovers slots 1 to %d" % (k + 1, k + 1), covers)
    tickets, coins = expected[k]
    check(prefs.get("Tickets", 0) == tickets and prefs.get("Coins", 0) == coins,
          "day %d pays %d tickets and %d coins in all" % (k + 1, tickets, coins), prefs)
    check(prefs["continuesDaysPlaying"] == k + 1, "day %d keeps the streak" % (k + 1), prefs)
eighth, after, afterPrefs = lines[14], lines[15], lines[16]
check(eighth["shown"]["DailyRewardDilog"] and eighth["shown"]["DaysButton:1"], "the eighth day starts the cycle over", eighth["shown"])
check(not after["shown"]["DailyRewardDilog"], "12 hours after a claim nothing is due", after["shown"])
check(afterPrefs["Tickets"] == 19 and afterPrefs["continuesDaysPlaying"] == 1, "the new cycle's first claim", afterPrefs)
log = open(work + "/log").read()
check(log.count("Coins ----------->>>>>>>>>>>>>>>>>>>> ") == 8, "one coin line per claim", log[-2000:])
check("Coins ----------->>>>>>>>>>>>>>>>>>>> 250" in log, "the balance after the seventh day", "")
events = [json.loads(l) for l in open(work + "/data/events.jsonl")]
paid = [next(p["value"] for p in e["parameters"] if p["name"] == "Placeholder")
        for e in events if e["name"] == "AdPaid"]
check(paid.count("Daily Reward") == 3, "three doubled claims paid by videos", paid)
PY
echo "daily reward: ok"
