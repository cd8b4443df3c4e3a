#!/usr/bin/env bash
# The game scene keeps the room of its bottom banner from its start: in the
# window, the interface is laid out above the banner's strip before the
# banner has come, and does not move when it comes.
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_setup.bash" "render banner room"

printf 'advance 4\nad close\nframes 20\nstate\nadvance 6\nstate\nquit\n' > "$work/play.gyrix"
if ! xvfb-run -a -s "-screen 0 1920x1920x24" "$gyrix" --data-dir "$work/data" \
    --script "$work/play.gyrix" --width 720 --height 1280 --record "$work/play.rec" \
    > "$work/out" 2> "$work/log"; then
  echo "render banner room: the run failed"; tail -5 "$work/log"; exit 1
fi
python3 - "$work/play.rec" <<'CHECK'
import json, sys
inset, seen = None, []
for line in open(sys.argv[1]):
    if line.startswith("window "):
        inset = int(line.split()[3])
    elif line.startswith("expect-state "):
        s = json.loads(line[len("expect-state "):])
        if s["scene"] == "main":
            seen.append((bool(s["ads"]["banners"]), inset))
if not any(banner for banner, _ in seen) or not any(not banner for banner, _ in seen):
    sys.exit("render banner room: the game scene was not seen both before and after its banner: %s" % seen[:3])
insets = {i for _, i in seen}
if len(insets) != 1 or not insets.pop():
    sys.exit("render banner room: the interface's bottom room was %s before the banner and after it" % seen)
CHECK
echo "render banner room: ok"
