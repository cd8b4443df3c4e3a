#!/usr/bin/env bash
# A data folder the game may not write to: the saved progress is shown, the
# log says plainly that changes will not be kept, and the file stays as it was.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
data=$work/data

printf 'pref Coins 777\npref LevelNumber 3\nadvance 0.2\n' |
    "$gyrix" --headless --scene main --data-dir "$data" 2>"$work/log"
chmod 555 "$data"

# Root may write anywhere, so the read-only run is made as an unprivileged
# user, from copies of the binary and the scenes that user can reach.
as_player=()
if [ "$(id -u)" = 0 ]; then
    cp "$gyrix" "$work/gyrix"
    cp -r "$(dirname "$0")/../../scenes" "$work/scenes"
    chmod -R a+rX "$work/gyrix" "$work/scenes"
    gyrix=$work/gyrix
    export GYRIX_SCENE_DIR=$work/scenes
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
out=$(printf 'advance 0.2\nstate\npref Coins 5\nprefs\n' |
    "${as_player[@]}" "$gyrix" --headless --scene main --data-dir "$data" 2>"$work/log") ||
    { echo "the read-only run failed:"; cat "$work/log"; exit 1; }
grep -q "settings.db' is read-only" "$work/log" &&
    grep -q "the saved progress is shown, but changes made in this run will not be kept" "$work/log" ||
    { echo "the log does not say that changes will not be kept:"; cat "$work/log"; exit 1; }
echo "$out" | python3 -c '
import json, sys
state, prefs = [json.loads(line) for line in sys.stdin]
assert state["level"] == 3 and state["coins"] == 777, state
assert state["labels"]["levelNumberTxt"] == "LEVEL: 3" and state["labels"]["coinsText"] == "777", state
assert prefs["Coins"] == 5, prefs  # play goes on in memory
' || { echo "the saved progress was not shown: $out"; exit 1; }

chmod 755 "$data"
out=$(printf 'prefs\n' | "$gyrix" --headless --scene main --data-dir "$data" 2>"$work/log")
echo "$out" | python3 -c 'import json, sys; p = json.load(sys.stdin); assert p["Coins"] == 777, p' ||
    { echo "the file changed: $out"; exit 1; }
echo "read-only data: ok"
