#!/usr/bin/env bash
# The hub test scene behind the start-up road (--main-scene hubtest): every
# control once after "initialise ads", each leaving its mark in the log, the
# analytics events and the ad networks' record; a show before the ads are
# initialised quits the app; an unknown main scene is refused before the run.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "hub test scene: $*"; exit 1; }
check() { # check JSON_LINE PYTHON_EXPRESSION_ON_s
    echo "$1" | python3 -c "import json,sys; s=json.load(sys.stdin); assert $2, s" ||
        fail "failed: $2"
}
logged() { grep -qF -- "$1" "$work/log" || fail "the log lacks '$1'"; }
recorded() { # recorded FILE PYTHON_EXPRESSION_ON_line: some line of the record matches
    python3 - "$work/data/$1" "$2" <<'PY' || fail "no line of $1 has $2"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
sys.exit(0 if any(eval(sys.argv[2], {"json": json}, {"line": l}) for l in lines) else 1)
PY
}

# An unknown main scene: said before anything runs.
if "$gyrix" --headless --main-scene nosuch --data-dir "$work/unknown" </dev/null \
    >/dev/null 2>"$work/log"; then
    fail "an unknown --main-scene was accepted"
fi
logged "--main-scene: there is no scene called 'nosuch' (the scenes are splash, main, hubtest)"
if grep -q "Start Method Called" "$work/log"; then fail "the run started"; fi

# A recorded run of the test scene replays as one: its checkpoints hold.
printf 'advance 8\ntap InitialiseAds\nadvance 1\n' |
    "$gyrix" --headless --main-scene hubtest --data-dir "$work/recorded" \
        --record "$work/session.gyrix" >/dev/null 2>"$work/log"
grep -qx "main-scene hubtest" "$work/session.gyrix" || fail "the recording lacks its main scene"
grep -q '^expect-state {.*"scene":"hubtest"' "$work/session.gyrix" ||
    fail "the recording never reached the test scene"
"$gyrix" --headless --script "$work/session.gyrix" >/dev/null 2>"$work/log" ||
    { tail -3 "$work/log"; fail "the recording did not replay"; }

# Before "initialise ads", each show control quits as the hub specifies.
for control in ShowInterstitial ShowRewardedVideo ShowRewardedInterstitial ShowBigBanner; do
    rm -rf "$work/early"
    printf 'advance 8\nstate\ntap %s\nadvance 1\nstate\n' "$control" |
        "$gyrix" --headless --main-scene hubtest --data-dir "$work/early" >"$work/out" 2>"$work/log"
    check "$(sed -n 1p "$work/out")" "s['scene'] == 'hubtest' and not s['hub']['AdsSDKInitialized']"
    logged "Quorvex: !!!!SDK is not Initialized. Make sure you have called init funtion.!!!"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "$control before initialisation did not quit"
done

# Every control once, ad breaks switched on remotely every 5 s.
cat >"$work/profile.json" <<'JSON'
{"remoteConfig": {"values": {"SDKEnableAdBreak": true, "SDKAdBreakTimer": 5}}}
JSON
cat >"$work/script.gyrix" <<'GYRIX'
advance 8
state
tap InitialiseAds
advance 1
tap BannerNetwork
tap BannerPosition
tap ShowBanner
advance 2
tap ShowBigBanner
advance 2
state
tap HideBanner
tap HideBigBanner
frames 2
state
tap ShowInterstitial
advance 8
tap ShowRewardedVideo
advance 8
tap ShowRewardedInterstitial
advance 8
tap ShowAppOpenAd
frames 2
tap RateUsLevel
tap ShowRateUsDialog
# Held landscape, the dialog shows the layout whose control the name finds first.
profile orientation=landscapeLeft
tap RateUsLevel
tap ShowRateUsDialog
frames 2
state
tap NotNowBtn
frames 2
tap OpenReviewSheet
frames 2
tap StartUpdateCheck
tap StartUpdateCheck
tap StartAdBreak
advance 6
tap StopAdBreak
advance 8
tap StartAdBreakOnce
advance 12
tap OpenStarRating
frames 2
tap RateStar5
tap SubmitRate
frames 2
tap CloseThanks
frames 2
tap VibrationTest
frames 2
tap StatePage
frames 2
state
tap LogOlder
frames 2
state
tap LogNewer
frames 2
tap ReloadScene
frames 3
state
tap OpenGameScene
advance 1
state
GYRIX
"$gyrix" --headless --main-scene hubtest --data-dir "$work/data" --profile "$work/profile.json" \
    --script "$work/script.gyrix" >"$work/out" 2>"$work/log" ||
    { tail -3 "$work/log"; fail "the script stopped"; }
[ "$(wc -l <"$work/out")" -eq 8 ] || fail "the script did not run to its end"
state() { sed -n "$1p" "$work/out"; }

# The start-up road ends in the test scene, the hub behind it.
check "$(state 1)" "s['scene'] == 'hubtest' and s['hub']['MainMenuSceneName'] == 'hubtest'"
check "$(state 1)" "s['hub']['currentActiveSceneName'] == 'hubtest' and s['hub']['EnableAdBreak']"
check "$(state 1)" "'AdsSDKInitialized=false' in s['labels']['stateText']"

# Initialisation, with the banner it shows and its success callback.
logged "HubTest: initQuorvex with the banners at Bottom"
logged "HubTest: SDK init callback"
recorded events.jsonl "line['name'] == 'SDKInfo'"
recorded ads.jsonl "line['network'] == 'max' and line['format'] == 'banner' and line.get('operation') == 'create'"

# Banners from the other network at the chosen position, then hidden.
check "$(state 2)" "s['hub']['isBannerAdmob'] and s['labels']['networkCaption'] == 'Banners: Admob'"
check "$(state 2)" "s['labels']['positionCaption'] == 'At: Top' and s['hub']['Placeholder_BigBanner'] == 'HubTest'"
check "$(state 2)" "s['hub']['bannerBeingShown'] and s['hub']['BigbannerBeingShown']"
check "$(state 2)" "'AdsSDKInitialized=true' in s['labels']['stateText']"
recorded ads.jsonl "line['network'] == 'admob' and line['format'] == 'banner' and line.get('operation') == 'load' and line['arguments'].get('position') == 'top'"
recorded ads.jsonl "line['network'] == 'admob' and line['format'] == 'mrec' and line.get('operation') == 'load' and line['arguments'].get('position') == 'top'"
check "$(state 3)" "not s['hub']['bannerBeingShown'] and not s['hub']['BigbannerBeingShown']"
check "$(state 3)" "s['hub']['bannerHideCallSent'] and s['hub']['bigBannerHideCallSent']"
for format in banner mrec; do
    recorded ads.jsonl "line['network'] == 'admob' and line['format'] == '$format' and line.get('operation') == 'destroy'"
done

# The full-screen formats and their callbacks.
logged "HubTest: ShowInterestitial answered true"
logged "HubTest: interstitial closed callback"
logged "HubTest: rewarded video: reward callback"
# Rewarded interstitials are not on Admob by default: a rewarded video stands in.
logged "HubTest: rewarded interstitial: reward callback"
recorded ads.jsonl "line['format'] == 'interstitial' and line.get('operation') == 'show'"
recorded ads.jsonl "line['format'] == 'rewarded' and line.get('event') == 'OnAdReceivedRewardEvent'"
recorded events.jsonl "line['name'] == 'AdPaid' and {'name': 'Placeholder', 'type': 'text', 'value': 'HubTest'} in line['parameters']"
# The return to the app: the resume rule is asked.
logged "Quorvex: The App is in Bckground"
logged "Quorvex: The App is No Longer in Bckground"

# The rating dialog at the chosen level, the update check once.
# The remote default offers it at level 5, not at 4.
logged "HubTest: ShowRateUsDialog(4)"
logged "Quorvex: Level Not Matched.Rating Dialog will not be shown."
logged "HubTest: ShowRateUsDialog(5)"
logged "HubTest: ShowRateUsDialog answered true"
check "$(state 4)" "s['shown']['RateUsDialog'] and s['hub']['UserReviewLevelNo'] == 5"
logged "HubTest: openReviewDialogByGoogle"
recorded review.jsonl "line['op'] == 'launch' and line.get('outcome') == 'shown'"
recorded events.jsonl "line['name'] == 'inAppReviewDialogShown'"
logged "HubTest: startCheckingForAnUpdate"
logged "HubTest: the update check runs once per run, and this run's has started"
logged "Quorvex: App Update Started."
[ "$(grep -c '"op":"createClient"' "$work/data/app_update.jsonl")" -eq 1 ] ||
    fail "the update service was asked more than once"

# Ad breaks: repeating until stopped, then once; each shows an interstitial.
logged "Quorvex: AdBreak Started"
logged "HubTest: ad break callback: showing an interstitial"
logged "Quorvex: AdBreak Stopped."
logged "HubTest: ad break callback (once): showing an interstitial"
recorded events.jsonl "line['name'] == 'AdPaid' and {'name': 'Placeholder', 'type': 'text', 'value': 'HubTest AdBreak'} in line['parameters']"
[ "$(grep -c "HubTest: ad break callback: showing" "$work/log")" -eq 1 ] ||
    fail "the stopped ad break kept calling back"

# The game's star rating: five stars open the store page.
logged "HubTest: the game's star rating dialog"
logged "open URL (headless, not opened): https://gyrix.example/app/com.gyrix.game"

# The vibration test, the state's texts page, and the log in the panel.
logged "HubTest: vibration test: the device's vibration lengths in turn"
check "$(state 5)" "s['shown']['vibrationTest']"
check "$(state 5)" "s['labels']['statePageCaption'] == 'Show switches'"
check "$(state 5)" "'Placeholder_Inter=HubTest AdBreak' in s['labels']['stateText']"
check "$(state 5)" "'HubTest: vibration test' in s['labels']['logText']"
check "$(state 5)" "'events: AdPaid' in s['labels']['logText'] or 'ads: ' in s['labels']['logText']"
check "$(state 6)" "'HubTest: vibration test' not in s['labels']['logText']"

# Scene switches: the test scene again (its log kept), then the game scene.
check "$(state 7)" "s['scene'] == 'hubtest' and \"HubTest: loading 'hubtest' again\" in s['labels']['logText']"
check "$(state 7)" "s['hub']['currentActiveSceneName'] == 'hubtest'"
check "$(state 8)" "s['scene'] == 'main' and s['hub']['currentActiveSceneName'] == 'main'"
if grep -q "^\[error\]" "$work/log"; then grep "^\[error\]" "$work/log"; fail "errors were logged"; fi
echo "hub test scene: ok"
