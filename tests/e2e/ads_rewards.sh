#!/usr/bin/env bash
# The game's reward paths against the ad networks' stand-ins, from the splash
# scene of a new device: a unit bought with a video, the upgrade and the win
# multiplier pay their rewards; a lost level's "LevelComplete" interstitial
# shows and closes; the recorded analytics and attribution carry each paid
# impression with its revenue in currency units.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { # run DATA_DIR SCRIPT: state and prefs lines to stdout, the log to DATA_DIR/log
    printf "$2" | "$gyrix" --headless --data-dir "$1" 2>"$1.log" ||
        { echo "the run failed:"; cat "$1.log"; exit 1; }
}

# Level 3 (no countdown interstitial), coins for exactly one purchase, so
# the second unit is offered for a video. A video is loaded before each tap
# (the stand-in takes 1 s), watched for 5 s and closed.
mkdir -p "$work/buy"
run "$work/buy" 'pref LevelNumber 3\npref Coins 40000\nadvance 12\ntap spawnBtn\nframes 2\nstate\nprefs\n'\
'call RVManager.loadRewardedVideoAds\nadvance 2\ntap rewardBtn\nadvance 7\nstate\nprefs\n'\
'advance 2\ntap upgradeBtn\nadvance 7\nstate\nprefs\n' >"$work/buy.out"
python3 - "$work/buy.out" "$work/buy" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
bought, boughtPrefs, rewarded, rewardedPrefs, upgraded, upgradedPrefs = lines
def check(cond, what, data):
    if not cond:
        sys.exit("%s: %s" % (what, json.dumps(data)))
def units(prefs):
    return sum(1 for k, v in prefs.items() if k.startswith("FloorData") and v > 0)
check(bought["scene"] == "main" and bought["shown"]["rewardBtn"], "the video offer after the coins ran out", bought)
check(units(rewardedPrefs) == units(boughtPrefs) + 1, "the watched video placed a unit", rewardedPrefs)
check(rewardedPrefs["Coins"] == boughtPrefs["Coins"], "the unit cost no coins", rewardedPrefs)
check(upgradedPrefs.get("InstantiateId", 0) == rewardedPrefs.get("InstantiateId", 0) + 1,
      "the upgrade video raised the unit level on sale", upgradedPrefs)
check(not upgraded["shown"]["upgradeBtn"], "the upgrade button goes after its reward", upgraded)

events = [json.loads(l) for l in open(sys.argv[2] + "/events.jsonl")]
def param(e, name):
    return next(p["value"] for p in e["parameters"] if p["name"] == name)
paid = [e for e in events if e["name"] == "AdPaid"]
check([param(e, "Placeholder") for e in paid] == ["New Instantiate", "Upgrade Gyrix"],
      "one paid impression per video, with its placeholder", [e["parameters"] for e in paid])
check(all(param(e, "AdFormat") == "RewardedVideo" and param(e, "AdPlatform") == "Max" and
          param(e, "Revenue") == 0.0015 for e in paid), "Max revenue in dollars", paid)
check(sum(1 for e in events if e["name"] == "D0_RV_Imp") == 2, "first-run impressions", events)
check(sum(1 for e in events if e["name"] == "ad_impression" and param(e, "ad_format") == "REWARDED") == 2,
      "ad_impression per paid video", events)
check(any(e["name"] == "ad_impression" and param(e, "ad_format") == "BANNER" for e in events),
      "the banner shown at the ad initialisation earned its impression", events)
attribution = open(sys.argv[2] + "/attribution.jsonl").read()
check(attribution.count("0.0015") >= 2, "the revenue reached attribution", attribution)
PY

# A won level: the multiplier's video pays the level's amount times the
# factor on top of the payout.
mkdir -p "$work/win"
run "$work/win" 'pref Coins 200000\nadvance 12\ntap spawnBtn\ntap spawnBtn\ntap FightBtn\nadvance 25\nstate\nprefs\n'\
'call RVManager.loadRewardedVideoAds\nadvance 2\ntap ClaimBtn\nadvance 9\nprefs\n' >"$work/win.out"
python3 - "$work/win.out" <<'PY'
import json, sys
won, wonPrefs, claimed = [json.loads(l) for l in open(sys.argv[1])]
if not (won["battle"]["decided"] and won["battle"]["outcome"] == "won"):
    sys.exit("level 1 is not won: %s" % json.dumps(won["battle"]))
extra = won["levelWinAmount"] * won["xMultiple"]
if claimed["Coins"] != wonPrefs["Coins"] + extra:
    sys.exit("the multiplier paid %d, not %d" % (claimed["Coins"] - wonPrefs["Coins"], extra))
PY

# A lost level 6 (even: its countdown asks for "GamePlayAd" 15 s in):
# leaving its panel asks for "LevelComplete", which shows (an interstitial is
# loaded) and closes after the viewer's 5 s. With a 30 s gap required
# remotely, "LevelComplete" comes too soon after "GamePlayAd" and is refused.
lose() { # lose NAME PROFILE_COMMAND
    mkdir -p "$work/$1"
    run "$work/$1" "$2"'pref LevelNumber 6\nadvance 12\ncall InterestitialsManager.loadInterestitials\ntap FightBtn\nadvance 30\nstate\ntap FailContinue\nadvance 8\nstate\n' >"$work/$1.out"
}
lose lose ''
lose paced 'profile remoteConfig.values.SDK_adTimerInter=30\n'
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
def check(cond, what, data):
    if not cond:
        sys.exit("%s: %s" % (what, json.dumps(data)))
def paidPlaceholders(name):
    events = [json.loads(l) for l in open("%s/%s/events.jsonl" % (work, name))]
    return [next(p["value"] for p in e["parameters"] if p["name"] == "Placeholder")
            for e in events if e["name"] == "AdPaid"]
for name in ["lose", "paced"]:
    lost, after = [json.loads(l) for l in open("%s/%s.out" % (work, name))]
    check(lost["battle"]["outcome"] == "lost", "level 6 is lost", lost["battle"])
    check(after["hub"]["Placeholder_Inter"] == "LevelComplete" and not after["hub"]["AdShowingAtTheMoment"],
          "no interstitial left on screen", after["hub"])
log = open(work + "/lose.log").read()
check(log.count("Quorvex: InterHandleAdOpening event received") == 2 and
      log.count("Quorvex: InterHandleAdClosed event received") == 2, "both interstitials shown and closed", "")
check(paidPlaceholders("lose") == ["GamePlayAd", "LevelComplete"], "one paid impression each", paidPlaceholders("lose"))
paced = open(work + "/paced.log").read()
check("Quorvex: Cannot Show Ads because of time." in paced, "the time rule refused LevelComplete", "")
check(paidPlaceholders("paced") == ["GamePlayAd"], "only the countdown's interstitial", paidPlaceholders("paced"))
PY
echo "ads rewards: ok"
