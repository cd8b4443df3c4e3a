#!/usr/bin/env bash
# A new device from the splash scene into the main scene: consent, remote
# configuration, the networks' initialisation and the start-up app-open ad,
# on both start-up paths; and the scene wait when the own network never
# finishes initialising.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME PROFILE_JSON SCRIPT: state lines in $work/NAME/out, the log in $work/NAME/log
run() {
    local name=$1 profile=$2 script=$3
    mkdir -p "$work/$name"
    echo "$profile" >"$work/$name/profile.json"
    printf "$script" | "$gyrix" --headless --seed 3 --data-dir "$work/$name/data" \
        --profile "$work/$name/profile.json" >"$work/$name/out" 2>"$work/$name/log"
}

# check NAME EXPECTED_SCENE NETWORK UNIT: the start-up of run NAME on NETWORK
check() {
    python3 - "$work/$1" "$2" "$3" "$4" <<'PY'
import json, sys
d, path, network, unit = sys.argv[1:]
def fail(msg):
    print(f"{path}: {msg}"); sys.exit(1)
state = json.loads(open(f"{d}/out").readline())
log = [l.rstrip("\n") for l in open(f"{d}/log")]
def at(line):
    for i, l in enumerate(log):
        if l == line: return i
    fail(f"no log line {line!r}")

if state["scene"] != "main": fail(f"not in the main scene: {state['scene']}")
# Consent, then remote configuration, then the own network, then the ad.
# Path A takes its start-up decision before it logs the initialisation, path B after.
ready = ["Quorvex: Call sent to load OpenAds.", "Quorvex: Admob SDK Initted."]
if network == "max": ready = ["Quorvex: Max SDK Initted.", "Quorvex: Call sent to load OpenAds."]
order = ["Consent form shown (stand-in)", "Quorvex: Firebase is ready",
         "Quorvex: Setting LAST at Fetch Complete."] + ready + [
         "Quorvex: Open Ad Show call Started.",
         "Quorvex: Call sent to Show MainMenu", "Quorvex: Displayed app open ad",
         "Quorvex: Closed app open ad"]
lines = [at(l) for l in order]
if lines != sorted(lines): fail(f"out of order: {order} at {lines}")

ads = [json.loads(l) for l in open(f"{d}/data/ads.jsonl")]
open_ads = [a for a in ads if a.get("format") == "appOpen" and a.get("operation")]
ops = [(a["network"], a["operation"], a["unit"]) for a in open_ads]
if (network, "load", unit) not in ops or (network, "show", unit) not in ops:
    fail(f"no app-open load and show on {network} {unit}: {ops}")
first_admob = next((i for i, a in enumerate(ads) if a["network"] == "admob"), None)
if first_admob is not None and ads[first_admob].get("operation") not in (
        "initialize", "setRaiseAdEventsOnMainThread"):
    fail(f"Admob asked for an ad before its initialisation: {ads[first_admob]}")
if any("warning" in l for l in log if l.startswith("Admob stand-in")):
    fail("an Admob ad was requested before the main-thread setting")

events = [json.loads(l) for l in open(f"{d}/data/events.jsonl")]
names = [e["name"] for e in events]
if names.count("SDKStartTime") != 1: fail(f"SDKStartTime sent {names.count('SDKStartTime')} times")
paid = [e for e in events if e["name"] == "AdPaid"]
if not paid: fail("no paid app-open ad reported")
print(f"{path}: ok")
PY
}

consent='"consent": {"required": true}'
run path_a "{$consent, \"remoteConfig\": {\"values\": {\"SDKisOpenAdsAdmob\": true}}}" 'advance 12\nstate\n'
check path_a A admob "ca-app-pub-3940256099942544/3419835294"
run path_b "{$consent}" 'advance 12\nstate\n'
check path_b B max "fake-max-open-ad-unit"
# Path B's paid app-open ad also sends "ad_impression" with the revenue in dollars.
grep -q '"name":"ad_impression"' "$work/path_b/data/events.jsonl" ||
    { echo "path B: no ad_impression"; exit 1; }

# The own network never completes its initialisation: the main scene comes
# with the scene wait (7 s, the remote default when nothing is fetched:
# offline), not before.
run never '{"remoteConfig": {"online": false}, "max": {"initCompletes": false}}' \
    'advance 7\nstate\nadvance 3\nstate\n'
python3 - "$work/never" <<'PY'
import json, sys
d = sys.argv[1]
first, second = [json.loads(l) for l in open(f"{d}/out")]
log = open(f"{d}/log").read()
assert first["scene"] == "splash", first["scene"]
assert second["scene"] == "main", second["scene"]
assert "Quorvex: Scene Switched after Waiting for Ad. 7S" in log, "no scene-wait line"
assert "Displayed app open ad" not in log
events = [json.loads(l)["name"] for l in open(f"{d}/data/events.jsonl")]
assert events.count("SDKStartTime") == 1, events
print("scene wait: ok")
PY
echo "startup open ad: ok"
