#!/usr/bin/env bash
# A new device wins level 1: the fight, the payout on the win panel and in the
# store, then the way out through a fresh load of the game scene to level 2.
set -euo pipefail
gyrix=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

out=$("$gyrix" --headless --scene main --data-dir "$data" 2>"$data/stderr.log" <<'SCRIPT'
advance 0.5
call DailyReward.CloseDialog
state
tap FightBtn
advance 20
state
prefs
tap WinContinue
advance 2
state
prefs
SCRIPT
) || { echo "the run failed:"; cat "$data/stderr.log"; exit 1; }

echo "$out" | python3 -c '
import json, sys
start, won, wonPrefs, next_, nextPrefs = [json.loads(line) for line in sys.stdin]

def check(cond, what, state):
    if not cond:
        sys.exit("%s: %s" % (what, json.dumps(state)))

check(start["level"] == 1 and start["coins"] == 0, "a new device starts at level 1 with no coins", start)
check(not start["battle"]["started"] and len(start["battle"]["players"]) == 3, "three units wait on the board", start)
check(start["shown"]["fightBtn"], "the fight control is offered", start)

battle = won["battle"]
check(battle["started"] and battle["decided"], "the battle is decided within 20 s", battle)
check(battle["outcome"] == "won" and battle["enemies"] == [], "level 1 is won", battle)
check(won["shown"]["levelWinPanel"] and not won["shown"]["fightBtn"], "the win panel replaces the fight control", won)
amount = won["levelWinAmount"]
check(amount > 20000 and (amount - 20000) % 30000 == 0, "every hit on a level-1 enemy adds 30000", won)
short = lambda n: "%dK" % (n // 1000) if n % 1000 == 0 else "%.1fK" % (n / 1000)
check(won["labels"]["lvlWinAmountTxt"] == "+" + short(amount), "the payout label", won)
check(wonPrefs["Coins"] == amount and wonPrefs["LevelNumber"] == 2 and wonPrefs["power"] == 0,
      "a win pays, advances the level and clears the losses", wonPrefs)

check(next_["scene"] == "main" and next_["level"] == 2, "the game scene is loaded again for level 2", next_)
check(next_["labels"]["levelNumberTxt"] == "LEVEL: 2", "the level label", next_)
check(next_["coins"] == amount and next_["labels"]["coinsText"] == short(amount), "the coins are kept", next_)
check(next_["levelWinAmount"] == 20000, "the new level pays afresh", next_)
check(not next_["battle"]["started"] and len(next_["battle"]["enemies"]) == 2, "level 2 waits with its own enemies", next_)
check(len(next_["battle"]["players"]) == 3, "the board comes back", next_)
check(not next_["shown"]["levelWinPanel"] and next_["shown"]["fightBtn"], "the fight control is back", next_)
check(nextPrefs["Coins"] == amount and nextPrefs["LevelNumber"] == 2, "nothing is paid twice", nextPrefs)
'
echo "level win: ok"
