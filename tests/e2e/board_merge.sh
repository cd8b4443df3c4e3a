#!/usr/bin/env bash
# A new device plays the board: three purchases, two merges, the unlock panel,
# and the board as the settings store keeps it for the next run.
set -euo pipefail
gyrix=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

run() { "$gyrix" --headless --scene main --data-dir "$data" 2>"$data/stderr.log"; }

out=$(run <<'SCRIPT'
pref Coins 200000
advance 0.5
call DailyReward.CloseDialog
state
tap spawnBtn
tap spawnBtn
tap spawnBtn
state
drag tile:0 tile:1
state
tap CloseUnlock
drag tile:6 tile:7
state
SCRIPT
) || { echo "first run failed:"; cat "$data/stderr.log"; exit 1; }

echo "$out" | python3 -c '
import json, sys
states = [json.loads(line) for line in sys.stdin]
assert len(states) == 4, states
start, bought, merged, merged2 = states

def check(cond, what, state):
    if not cond:
        sys.exit("%s: %s" % (what, json.dumps(state)))

def slots(pairs):
    board = [0] * 15
    for tile, level in pairs.items():
        board[tile] = level
    return board

def tags(board):
    return ["Untagged" if v else "GroundTile" for v in board]

check(start["scene"] == "main", "scene", start)
check(start["level"] == 1 and start["coins"] == 200000, "new device level and coins", start)
check(start["board"] == slots({6: 1, 7: 1, 8: 1}), "starting units", start)
check(start["tiles"] == tags(start["board"]), "tile tags agree with slots", start)
check(start["special"] == [0, 0, 0], "no power-up units", start)
labels = start["labels"]
check(labels["spawnPrice"] == "40K" and labels["coinsText"] == "200K", "price and coin labels", start)
check(labels["levelNumberTxt"] == "LEVEL: 1" and labels["gyrixLvl"] == "Lvl.1", "level labels", start)
check(not start["shown"]["upgradeBtn"], "no upgrade on level 1", start)

# 40000 + 52000 + 67600 spent; 40400 left is below the next price, 87880.
check(bought["board"] == slots({0: 1, 1: 1, 2: 1, 6: 1, 7: 1, 8: 1}), "bought units", bought)
check(bought["coins"] == 40400 and bought["price"] == 87880, "coins and price", bought)
check(bought["labels"]["coinsText"] == "40.4K", "coin label", bought)
check(bought["labels"]["spawnPrice"] == "67.6K", "price label keeps the price paid", bought)
check(not bought["shown"]["spawnBtn"] and bought["shown"]["rewardBtn"], "video button", bought)

check(merged["board"] == slots({1: 2, 2: 1, 6: 1, 7: 1, 8: 1}), "first merge", merged)
check(merged["tiles"] == tags(merged["board"]), "tags after the first merge", merged)
check(merged["shown"]["getGyrixPanel"], "unlock panel", merged)

check(merged2["board"] == slots({1: 2, 2: 1, 7: 2, 8: 1}), "second merge", merged2)
check(merged2["tiles"] == tags(merged2["board"]), "tags after the second merge", merged2)
check(not merged2["shown"]["getGyrixPanel"], "no panel for a level already unlocked", merged2)
' || { echo "unexpected state:"; echo "$out"; exit 1; }

# The next run finds the same board.
out=$(printf 'advance 0.5\nstate\nprefs\n' | run) || { cat "$data/stderr.log"; exit 1; }
echo "$out" | python3 -c '
import json, sys
state, prefs = [json.loads(line) for line in sys.stdin]
board = [0] * 15
board[1], board[2], board[7], board[8] = 2, 1, 2, 1
assert state["board"] == board, state
assert state["coins"] == 40400 and state["labels"]["spawnPrice"] == "40K", state
assert prefs["TotalUnloackedId"] == 1 and prefs["FirstLevel"] == 1, prefs
' || { echo "unexpected state after restart:"; echo "$out"; exit 1; }
echo "board merge: ok"
