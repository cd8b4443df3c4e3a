#!/usr/bin/env bash
# The game's reward paths against the ad networks' stand-ins, from the splash
# scene of a new device: a unit bought with a video, the upgrade and the win
# multiplier pay their rewards, from rewarded videos and, when no video can be
# had, from the rewarded-interstitial fallback; a lost level's interstitials
# show and close under the time rule; events.jsonl, attribution.jsonl and
# ads.jsonl carry each paid impression with its revenue in currency units.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { # run DATA_DIR SCRIPT: state and prefs lines to stdout, the log to DATA_DIR/log
    printf "$2" | "$gyrix" --headless --data-dir "$1" 2>"$1.log" ||
        { echo "the run failed:"; cat "$1.log"; exit 1; }
}

# Level 3 (no countdown interstitial), coins for exactly one purchase, so
# the second unit is offered for a video; then the upgrade; then a won level
# 1 and its multiplier. Each ad is loaded before its tap (1 s), watched for
# 5 s and closed. "video" plays rewarded videos on Max; "fallback" has no Max
# video to give (no fill) and remote configuration puts rewarded
# interstitials on Admob, so every reward comes from the fallback.
rewards() { # rewards NAME PROFILE_COMMANDS LOAD_COMMAND
    mkdir -p "$work/$1" "$work/$1-win"
    run "$work/$1" "$2"'pref LevelNumber 3\npref Coins 40000\nadvance 12\ncall DailyReward.CloseDialog\ntap spawnBtn\nframes 2\nstate\nprefs\n'"$3"'advance 2\ntap rewardBtn\nadvance 9\nstate\nprefs\n'"$3"'advance 2\ntap upgradeBtn\nadvance 9\nstate\nprefs\n' >"$work/$1.out"
    run "$work/$1-win" "$2"'pref Coins 200000\nadvance 12\ncall DailyReward.CloseDialog\ntap spawnBtn\ntap spawnBtn\ntap FightBtn\nadvance 25\nstate\nprefs\n'"$3"'advance 2\ntap ClaimBtn\nadvance 10\nprefs\n' >"$work/$1-win.out"
}
rewards video '' 'call RVManager.loadRewardedVideoAds\n'
rewards fallback 'profile max.rewarded.fill=0\nprofile remoteConfig.values.isRVInterAdmob=true\n' \
    'call AdmobRVInter.loadAdmobRVInter\n'
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
def check(cond, what, data):
    if not cond:
        sys.exit("%s: %s" % (what, json.dumps(data)))
def units(prefs):
    return sum(1 for k, v in prefs.items() if k.startswith("FloorData") and v > 0)
def param(e, name):
    return next(p["value"] for p in e["parameters"] if p["name"] == name)
def jsonl(path):
    return [json.loads(l) for l in open(path)]

# What each mode's paid impressions look like: format, platform, revenue in
# currency units (Admob's millionths divided in single precision).
modes = {"video": ("RewardedVideo", "Max", 0.0015, "max", "rewarded"),
         "fallback": ("RewardedInterestitial", "Admob", 0.001500000013038516, "admob", "rewardedInterstitial")}
for mode, (adFormat, platform, revenue, network, format) in modes.items():
    bought, boughtPrefs, rewarded, rewardedPrefs, upgraded, upgradedPrefs = jsonl("%s/%s.out" % (work, mode))
    check(bought["scene"] == "main" and bought["shown"]["rewardBtn"], mode + ": the video offer after the coins ran out", bought)
    check(units(rewardedPrefs) == units(boughtPrefs) + 1, mode + ": the ad placed a unit", rewardedPrefs)
    check(rewardedPrefs["Coins"] == boughtPrefs["Coins"], mode + ": the unit cost no coins", rewardedPrefs)
    check(upgradedPrefs.get("InstantiateId", 0) == rewardedPrefs.get("InstantiateId", 0) + 1,
          mode + ": the upgrade raised the unit level on sale", upgradedPrefs)
    check(not upgraded["shown"]["upgradeBtn"], mode + ": the upgrade button goes after its reward", upgraded)

    won, wonPrefs, claimed = jsonl("%s/%s-win.out" % (work, mode))
    check(won["battle"]["decided"] and won["battle"]["outcome"] == "won", mode + ": level 1 is won", won["battle"])
    extra = won["levelWinAmount"] * won["xMultiple"]
    check(claimed["Coins"] == wonPrefs["Coins"] + extra, mode + ": the multiplier paid %d" % extra, claimed)

    events = jsonl("%s/%s/events.jsonl" % (work, mode))
    # The start-up app-open ad is paid too; the rewarded ads are the rest.
    paid = [e for e in events if e["name"] == "AdPaid" and param(e, "AdFormat") != "OpenAd"]
    check([param(e, "Placeholder") for e in paid] == ["New Instantiate", "Upgrade Gyrix"],
          mode + ": one paid impression per ad, with its placeholder", [e["parameters"] for e in paid])
    check(all(param(e, "AdFormat") == adFormat and param(e, "AdPlatform") == platform and
              param(e, "Revenue") == revenue for e in paid), mode + ": revenue in currency units", paid)
    firstRun = sum(1 for e in events if e["name"] == "D0_RV_Imp")
    check(firstRun == (2 if mode == "video" else 0), mode + ": first-run impressions (none for this format)", firstRun)
    check(open("%s/%s/attribution.jsonl" % (work, mode)).read().count(str(revenue)) >= 2,
          mode + ": the revenue reached attribution", "")
    shows = [a for a in jsonl("%s/%s/ads.jsonl" % (work, mode))
             if a["network"] == network and a["format"] == format and a.get("operation") == "show"]
    check(len(shows) == 2, mode + ": the network was asked to show two ads", shows)

events = jsonl(work + "/video/events.jsonl")
check(sum(1 for e in events if e["name"] == "ad_impression" and param(e, "ad_format") == "REWARDED") == 2,
      "ad_impression per paid Max video", events)
check(any(e["name"] == "ad_impression" and param(e, "ad_format") == "BANNER" for e in events),
      "the banner shown at the ad initialisation earned its impression", events)
PY

# Every order of reward and close on both networks: the watched video pays
# its unit once, and a second video closed early pays nothing.
for order in beforeClose afterClose afterCloseHandled; do
    for network in max admob; do
        remote=''
        [ "$network" = admob ] && remote='profile remoteConfig.values.SDKareRewardedAdmob=true\n'
        mkdir -p "$work/$order-$network"
        run "$work/$order-$network" "profile $network.rewarded.rewardOrder=$order\n$remote"'pref LevelNumber 3\npref Coins 40000\nadvance 12\ncall DailyReward.CloseDialog\ntap spawnBtn\nframes 2\nprefs\ncall RVManager.loadRewardedVideoAds\nadvance 2\ntap rewardBtn\nadvance 9\nprefs\nprofile viewer.watchesToEnd=false\ntap rewardBtn\nadvance 9\nprefs\n' >"$work/$order-$network.out"
        python3 - "$work/$order-$network.out" "$order $network" <<'PY'
import json, sys
counts = [sum(1 for k, v in json.loads(l).items() if k.startswith("FloorData") and v > 0) for l in open(sys.argv[1])]
if counts[1] != counts[0] + 1 or counts[2] != counts[1]:
    sys.exit("%s: units %s, expected one more after the watched video only" % (sys.argv[2], counts))
PY
    done
done

# A lost level 6 (even: its countdown asks for "GamePlayAd" 15 s in):
# leaving its panel asks for "LevelComplete", which shows (an interstitial is
# loaded) and closes after the viewer's 5 s. With a 30 s gap required
# remotely, "LevelComplete" comes too soon after "GamePlayAd" and is refused.
lose() { # lose NAME PROFILE_COMMAND
    mkdir -p "$work/$1"
    run "$work/$1" "$2"'pref LevelNumber 6\nadvance 12\ncall DailyReward.CloseDialog\ncall InterestitialsManager.loadInterestitials\ntap FightBtn\nadvance 30\nstate\ntap FailContinue\nadvance 8\nstate\n' >"$work/$1.out"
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
    value = lambda e, name: next(p["value"] for p in e["parameters"] if p["name"] == name)
    return [value(e, "Placeholder") for e in events
            if e["name"] == "AdPaid" and value(e, "AdFormat") == "Interestitial"]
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
# Every event of these flows is one the analytics service takes as sent.
if grep -h "Analytics: " "$work"/*.log; then echo "the analytics service would alter events"; exit 1; fi
echo "ads rewards: ok"
