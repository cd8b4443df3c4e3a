#!/usr/bin/env bash
# Return from the background with resume ads on ("SDKMultipleOpenAds") and an
# app-open ad loaded: 31 s after an interstitial closed an app-open ad is
# shown, 20 s after it none is (the resume spacing is 30 s). Measured from the
# interstitial, since the start-up ad's end moves lastAdShownTime back.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo '{"remoteConfig": {"values": {"SDKMultipleOpenAds": true}}}' >"$work/profile.json"

# Level 2 (even): its countdown asks for "GamePlayAd" 15 s after the game
# scene starts; the viewer closes it 5 s later.
start='pref LevelNumber 2\nadvance 26\nstate\n'

# run NAME SCRIPT: the same device and seed every time, so every run is the
# same up to where its script differs.
run() {
    rm -rf "$work/$1"
    printf "$2" | "$gyrix" --headless --seed 5 --data-dir "$work/$1" \
        --profile "$work/profile.json" >"$work/$1.out" 2>"$work/$1.log"
}

# When did the interstitial close, counted back from the first state?
run probe "$start"
since_close=$(python3 - "$work/probe.out" "$work/probe.log" <<'PY'
import json, sys
from datetime import datetime, timezone
s = json.loads(open(sys.argv[1]).readline())
log = open(sys.argv[2]).read()
assert "Quorvex: InterHandleAdClosed event received" in log, "the interstitial did not close"
assert not s["hub"]["AdShowingAtTheMoment"]
closed = datetime.fromisoformat(s["hub"]["lastAdShownTime"].replace("Z", "+00:00"))
started = datetime(2026, 1, 1, tzinfo=timezone.utc) # the device clock of a headless run
print((started.timestamp() + s["time"]) - closed.timestamp())
PY
)

# away SECONDS_AFTER_THE_CLOSE: leave at once, come back that long after the close.
away() {
    python3 -c "print(max(0.0, $1 - $since_close))"
}
run late "${start}focus false\nadvance $(away 31)\nfocus true\nadvance 1\nstate\n"
run early "${start}focus false\nadvance $(away 20)\nfocus true\nadvance 1\nstate\n"

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
def shows(name):
    ads = [json.loads(l) for l in open(f"{work}/{name}/ads.jsonl")]
    return sum(1 for a in ads if a.get("format") == "appOpen" and a.get("operation") == "show")
assert shows("probe") == 1, "the start-up ad was not the only app-open ad before leaving"
late, early = open(f"{work}/late.log").read(), open(f"{work}/early.log").read()
assert "Quorvex: Showing OpenAd on State Changed." in late, "31 s after: no app-open ad asked for"
assert shows("late") == 2, f"31 s after: {shows('late') - 1} app-open ads shown"
assert "Quorvex: Cannot Show Open Ads on State Changed.True : False : True" in early, \
    "20 s after: not refused by the resume spacing"
assert shows("early") == 1, "20 s after: an app-open ad was shown"
print("resume open ad: ok")
PY
