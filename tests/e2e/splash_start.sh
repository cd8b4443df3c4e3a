#!/usr/bin/env bash
# Start-up from the splash scene: sessions counted across runs, the main scene
# reached whatever consent says, service keys never shown, and the no-internet
# dialog with its retry on an offline start.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config # the app's configuration, with the service keys
mkdir -p "$XDG_CONFIG_HOME/gyrix"
echo '{"ApplovinSDKKey": "e2e-private-sdk-key", "AppsFlyerDevKey": "e2e-private-dev-key"}' \
    >"$XDG_CONFIG_HOME/gyrix/config.json"

# run DATA_DIR PROFILE_OR_EMPTY SCRIPT: state lines to stdout, the log to $work/log
run() {
    local data=$1 profile=$2 script=$3
    local args=(--headless --data-dir "$data")
    [ -n "$profile" ] && args+=(--profile "$profile")
    printf "$script" | "$gyrix" "${args[@]}" 2>"$work/log"
}
check() { # check JSON_LINE PYTHON_EXPRESSION_ON_s
    echo "$1" | python3 -c "import json,sys; s=json.load(sys.stdin); assert $2, s" ||
        { echo "failed: $2"; exit 1; }
}
no_keys() {
    if grep -q "e2e-private" "$work/log" "$work/out"; then
        echo "a service key was shown"
        exit 1
    fi
}

# Two runs on one device: sessions 1 and 2, each in the main scene.
for session in 1 2; do
    run "$work/device" "" 'advance 3\nstate\nprefs\n' >"$work/out"
    state=$(sed -n 1p "$work/out")
    check "$state" "s['scene'] == 'main' and s['hub']['SDKsessionNumber'] == $session"
    check "$state" "s['hub']['currentActiveSceneName'] == 'main'"
    check "$state" "'ApplovinSDKKey' not in s['hub']"
    check "$(sed -n 2p "$work/out")" "s['SDKsessionNumber'] == $session"
    # The keys were read from the configuration (the attribution SDK complains without one).
    if grep -q "no developer key" "$work/log"; then echo "the configuration was not read"; exit 1; fi
    no_keys
done

# Consent given without ads: no remote values, but the game all the same.
echo '{"consent": {"required": true, "canRequestAds": false}}' >"$work/no-ads.json"
run "$work/no-ads" "$work/no-ads.json" 'advance 3\nstate\n' >"$work/out"
check "$(cat "$work/out")" "s['scene'] == 'main'"
grep -q "Consent does not allow ads" "$work/log" || { echo "no consent notice"; exit 1; }
if grep -q "Firebase is ready" "$work/log"; then echo "remote configuration ran"; exit 1; fi

# The no-internet check comes on remotely; the next start is offline and
# answered from the cached values, so the dialog shows, and retry only hides
# it once the network is back.
echo '{"remoteConfig": {"values": {"SDKEnableNoInternetCheck": true}}}' >"$work/online.json"
run "$work/offline" "$work/online.json" 'advance 3\n' >/dev/null
echo '{"reachable": false}' >"$work/offline.json"
run "$work/offline" "$work/offline.json" \
    'advance 3\nstate\ntap retryBtn\nframes 2\nstate\nprofile reachable=true\ntap retryBtn\nframes 2\nstate\n' \
    >"$work/out"
check "$(sed -n 1p "$work/out")" "s['hub']['EnableNoInternetCheck'] and s['shown']['NoInternetDialog'] and s['shown']['portrait']"
check "$(sed -n 2p "$work/out")" "s['shown']['portrait']"
check "$(sed -n 3p "$work/out")" "s['shown']['NoInternetDialog'] and not s['shown']['portrait']"
[ "$(grep -c "There is No Network Connection." "$work/log")" -ge 2 ] ||
    { echo "the offline retry was not reported"; exit 1; }
no_keys

# The dialog is modal: FIGHT behind it cannot be tapped.
if run "$work/offline" "$work/offline.json" 'advance 3\ntap fightBtn\n' >/dev/null; then
    echo "FIGHT was tapped behind the no-internet dialog"
    exit 1
fi
grep -q "'fightBtn' is behind the open 'Portrait'" "$work/log" ||
    { echo "the dialog did not hold the touch:"; cat "$work/log"; exit 1; }

# Quit from the dialog leaves the app.
run "$work/offline" "$work/offline.json" 'advance 3\ntap quitBtn\nframes 2\nstate\n' >"$work/out"
[ ! -s "$work/out" ] || { echo "the app went on after quit: $(cat "$work/out")"; exit 1; }
echo "splash start: ok"
