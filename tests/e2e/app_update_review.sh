#!/usr/bin/env bash
# The store's services end to end, headless: the review sheet launched from
# the hub's flag comes up, takes the focus and gives it back with app-open ads
# held back; the flexible update (on remotely, offered, 10 s to download) is
# checked, downloaded and completed, and the completion ends the run cleanly
# as the restart into the new version. With a viewer that does not act, the
# sheet stays until the script closes it.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/profile.json" <<'JSON'
{"remoteConfig": {"values": {"SDKEnableForceUpdate": true}},
 "appUpdate": {"available": true, "stalenessDays": 3, "priority": 1, "startSeconds": 10},
 "review": {"sheetSeconds": 2}}
JSON
code=0
printf 'advance 4\ncall Quorvex.openReviewDialogByGoogle\nadvance 60\nstate\n' |
    "$gyrix" --headless --seed 3 --data-dir "$work/data" --profile "$work/profile.json" \
        >"$work/out" 2>"$work/log" || code=$?
[ "$code" = 0 ] || { cat "$work/log"; echo "exit code $code, not 0"; exit 1; }

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
log = open(f"{work}/log").read()
def records(name):
    return [json.loads(l) for l in open(f"{work}/data/{name}")]

# In order: the check, the review sheet and its return, the download, the restart.
expected = [
    "Quorvex: App Update Check is Successful.Starting Update Logic with Staneless Days: 3 and Priroty: 1",
    "Quorvex: App Update Started.",
    "Quorvex: inAppReviewDialog Showing",
    "Quorvex: The App is No Longer in Bckground",
    "Quorvex: Cannot Show Open Ads because they are Temporarily Disabled.",
    "Quorvex: App Update Finished.",
    "App update installed: the app restarts into the new version (stand-in)",
]
at = 0
for line in expected:
    found = log.find(line, at)
    assert found >= 0, f"missing, or out of order: {line}"
    at = found
assert "Update Failed" not in log and "Start Failed" not in log

review = [r["op"] for r in records("review.jsonl")]
assert review == ["createClient", "requestFlow", "launch", "sheetShown", "sheetClosed"], review
update = records("app_update.jsonl")
assert [r["op"] for r in update] == ["createClient", "getInfo", "startUpdate", "completeUpdate"], update
assert update[-1]["outcome"] == "restart", update[-1]
assert update[2]["allowAssetPackDeletion"] is False
events = [json.loads(l)["name"] for l in open(f"{work}/data/events.jsonl")]
assert "inAppReviewDialogShown" in events
# The run ended with the restart: the script's last state was never printed.
assert open(f"{work}/out").read() == "", "the run went on after the restart"
print("ok")
PY

# The script closes the sheet itself; a second close finds none and stops the run.
code=0
printf 'profile viewer.acts=never\nadvance 4\ncall Quorvex.openReviewDialogByGoogle\nadvance 10\nreview close\nadvance 1\nreview close\n' |
    "$gyrix" --headless --seed 3 --data-dir "$work/closed" >/dev/null 2>"$work/closed.log" || code=$?
[ "$code" = 2 ] || { cat "$work/closed.log"; echo "exit code $code, not 2"; exit 1; }
grep -q "script line 7: review: no sheet on screen" "$work/closed.log"
python3 - "$work/closed/review.jsonl" <<'PY'
import json, sys
records = [json.loads(l) for l in open(sys.argv[1])]
ops = [r["op"] for r in records]
assert ops == ["createClient", "requestFlow", "launch", "sheetShown", "sheetClosed"], ops
from datetime import datetime
shown, closed = (datetime.fromisoformat(r["time"].replace("Z", "+00:00")) for r in records[3:5])
assert (closed - shown).total_seconds() > 9, "the viewer closed it: %s %s" % (shown, closed)
print("ok")
PY
