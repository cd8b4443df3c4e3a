#!/usr/bin/env bash
# The power-up unit from the splash scene of a device at level 5: three
# levels lost there open the offer at the next start; its video (the
# stand-in network's) pays the unit, which drops onto special tile 0, is shown
# through its own camera for three seconds, fights in this level and is
# recreated at the next start.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  printf 'advance 12\ntap DailyClaim\npref LevelNumber 5\ncall GameManager.NoThanksBtn\nadvance 9\n'
  for loss in 1 2 3; do printf 'tap FightBtn\nadvance 30\nprefs\ntap FailContinue\nadvance 9\n'; done
  printf 'state\n'                                            # the offer
  printf 'call RVManager.loadRewardedVideoAds\nadvance 2\ntap Offer\nadvance 6\n'
  printf 'state\nprefs\n'                                     # paid: the show runs
  printf 'advance 3\nstate\n'                                 # the show is over
  printf 'tap FightBtn\nadvance 1.5\nstate\n'                 # it fights
  printf 'advance 30\nstate\ncall GameManager.NoThanksBtn\nadvance 9\nstate\nprefs\n' # the next start
  printf 'tap FightBtn\nadvance 1.5\nstate\n'                 # back, and fighting again
} > "$work/power.gyrix"
"$gyrix" --headless --data-dir "$work/data" --script "$work/power.gyrix" >"$work/out.jsonl" 2>"$work/log" ||
    { echo "the run failed:"; cat "$work/log"; exit 1; }

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
lines = [json.loads(l) for l in open(work + "/out.jsonl")]
def check(cond, what, data):
    if not cond:
        sys.exit("power up: %s: %s" % (what, json.dumps(data)))
losses, (offer, paid, paidPrefs, shown, fight, decided, nextStart, nextPrefs, again) = lines[:3], lines[3:]
check([p["power"] for p in losses] == [1, 2, 3], "three levels lost at level 5", losses)
check(offer["level"] == 5 and offer["shown"]["powerFullSpinnerPanel"] and offer["shown"]["rareSpinBtn"],
      "the offer opens at the next start", offer["shown"])
check(paidPrefs.get("SpecialData0", 0) >= 1 and paidPrefs["PowerCount"] == 1 and paidPrefs["specialFloor"] == 1
      and paidPrefs["powerCam"] == 1, "the video paid the unit onto special tile 0", paidPrefs)
check(not paid["shown"]["completeUi"] and not paid["shown"]["powerFullSpinnerPanel"],
      "the controls are hidden while it is shown", paid["shown"])
check(shown["shown"]["completeUi"], "after 3 s the controls are back", shown["shown"])
unit = paidPrefs["SpecialData0"]
check(any(p["level"] == unit for p in fight["battle"]["players"]), "the unit fights in this level", fight["battle"])
check(decided["battle"]["decided"], "the level is decided", decided["battle"])
check(nextStart["special"][0] == unit, "its slot holds it at the next start", nextStart["special"])
check(nextPrefs["PowerCount"] == 1, "one grant so far", nextPrefs)
check(any(p["level"] == unit for p in again["battle"]["players"]), "the recreated unit fights", again["battle"])
events = [json.loads(l) for l in open(work + "/data/events.jsonl")]
placeholders = [next(p["value"] for p in e["parameters"] if p["name"] == "Placeholder")
                for e in events if e["name"] == "AdPaid"]
check("New powerfull gyrix Instantiate" in placeholders, "the video was paid under its placeholder", placeholders)
PY
echo "power up: ok"
