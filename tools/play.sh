#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Without a display it plays
# a headless demo of one level instead (tools/demo.gyrix, on a scratch device
# so the player's own progress is untouched) and tells how it went.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYRIX_BENCH=OFF >/dev/null
ninja -C build/release gyrix >/dev/null
gyrix=build/release/app/gyrix
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$gyrix" "$@"
fi
echo "play: no display here, so a headless demo plays level 1 instead"
device=$(mktemp -d)
trap 'rm -rf "$device"' EXIT
if ! "$gyrix" --headless --data-dir "$device" --script tools/demo.gyrix "$@" \
    >"$device/states" 2>"$device/log"; then
  echo "play: the demo stopped:"
  grep "script line\|gyrix:" "$device/log" | tail -3
  exit 1
fi
python3 - "$device/states" <<'SUMMARY'
import json, sys
before, after = [json.loads(line) for line in open(sys.argv[1])]
def coins(n):
    for size, sign in ((1000000, "M"), (1000, "K")):
        if n >= size:
            return ("%.1f" % (n / size)).rstrip("0").rstrip(".") + sign
    return str(n)
battle = after["battle"]
outcome = battle.get("outcome") or "undecided"
print("Level %d: 2 units bought, 2 merged; %d tops against %d"
      % (before["level"], len(before["battle"]["players"]), len(before["battle"]["enemies"])))
print("The level is %s: it paid %s coins; coins now %s, next level %d"
      % (outcome, coins(after["levelWinAmount"]), coins(after["coins"]), after["level"]))
SUMMARY
