#!/usr/bin/env bash
# Three level-1 units against level 6's three level-3 enemies: the level is
# lost, pays its coins all the same, keeps the level number and counts the
# loss; after two earlier losses that makes three, and the reloaded level
# opens the power-up offer.
set -euo pipefail
gyrix=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

out=$("$gyrix" --headless --scene main --data-dir "$data" 2>"$data/stderr.log" <<'SCRIPT'
pref LevelNumber 6
pref power 2
advance 0.5
call DailyReward.CloseDialog
tap FightBtn
advance 30
state
prefs
tap FailContinue
advance 2
state
prefs
SCRIPT
) || { echo "the run failed:"; cat "$data/stderr.log"; exit 1; }

echo "$out" | python3 -c '
import json, sys
lost, lostPrefs, again, againPrefs = [json.loads(line) for line in sys.stdin]

def check(cond, what, state):
    if not cond:
        sys.exit("%s: %s" % (what, json.dumps(state)))

battle = lost["battle"]
check(battle["decided"] and battle["outcome"] == "lost" and battle["players"] == [], "level 6 is lost", battle)
check(lost["shown"]["levelFailedPanel"] and not lost["shown"]["levelWinPanel"], "the loss panel is shown", lost)
amount = lost["levelWinAmount"]
check(lostPrefs["power"] == 3, "the third loss since the last win", lostPrefs)
check(lostPrefs["LevelNumber"] == 6, "a loss keeps the level", lostPrefs)
check(lostPrefs["Coins"] == amount, "a loss pays the coins all the same", lostPrefs)

check(again["scene"] == "main" and again["level"] == 6, "the same level is loaded again", again)
check(not again["battle"]["started"] and len(again["battle"]["enemies"]) == 3, "with its enemies back", again)
check(again["shown"]["powerFullSpinnerPanel"], "three losses open the power-up offer at level 6", again)
check(againPrefs["power"] == 3 and againPrefs["Coins"] == amount, "nothing is counted twice", againPrefs)
'
echo "level lose: ok"
