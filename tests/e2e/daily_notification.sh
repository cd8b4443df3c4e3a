#!/usr/bin/env bash
# The daily reminder across starts of the app on one device: every start
# cancels and schedules anew, so the reminder is due `Hours` after the last
# start, on the device's local clock; levels played in between schedule
# nothing more.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config

run() { # run SCRIPT: one start of the app on the device, its state to $work/state
    printf "$1" | "$gyrix" --headless --data-dir "$work/device" >"$work/state" 2>>"$work/log" ||
        { echo "the run failed:"; tail -5 "$work/log"; exit 1; }
}
# The first start wins level 1 and leaves the win panel: the game scene loads
# again for level 2. Ten hours later the app starts again.
run 'clock 2026-12-23T08:00:00+01:00\nadvance 4\ncall DailyReward.CloseDialog\ntap FightBtn\nadvance 20\ntap WinContinue\nadvance 3\nstate\n'
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert s["level"] == 2, s["level"]' \
    "$work/state" || { echo "level 1 was not won and left"; exit 1; }
run 'clock 2026-12-23T18:00:00+01:00\nadvance 4\n'

python3 - "$work/device/notifications.jsonl" "$work/log" <<'PY'
import json, sys
from datetime import datetime, timedelta

calls = [json.loads(line) for line in open(sys.argv[1])]
assert [c["operation"] for c in calls] == \
    ["requestPermission", "registerChannel", "cancelAll", "send"] * 2, calls
log = open(sys.argv[2]).read()
assert log.count("Notification: Scheduled Success.") == 2, log
assert "Quorvex: Notification" not in log

# What the device holds after both starts: the cancel of the second start
# took the first notification away.
due = {}
for c in calls:
    if c["operation"] == "cancelAll" and c["outcome"] == "done":
        due.clear()
    if c["operation"] == "send" and c["outcome"] == "done":
        due[c["id"]] = c
assert list(due) == [1234], due
reminder = due[1234]
fire = datetime.fromisoformat(reminder["fireTime"])
second_start = datetime.fromisoformat("2026-12-23T18:00:00+01:00")
assert reminder["fireTime"].endswith("+01:00"), reminder
assert timedelta(hours=24) <= fire - second_start < timedelta(hours=24, seconds=10), reminder
assert reminder["repeatSeconds"] == 24 * 3600, reminder
assert reminder["title"] == "Gyrix" and reminder["text"], reminder
PY
echo "daily notification: ok"
