#!/usr/bin/env bash
# Without a display the window cannot open: one line says so and the same run
# goes on headless; a screenshot, which needs the window, fails instead.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'advance 1\nstate\n' > "$work/script.gyrix"

set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$gyrix" --data-dir "$work/data" \
  --script "$work/script.gyrix" > "$work/out.txt" 2> "$work/err.txt"
code=$?
set -e
[ $code -eq 0 ] || { echo "render no display: exit code $code"; cat "$work/err.txt"; exit 1; }
[ "$(grep -c 'no display' "$work/err.txt")" -eq 1 ] ||
  { echo "render no display: expected one line about the display:"; cat "$work/err.txt"; exit 1; }
grep -q '^gyrix: no display to open a window on (.*); running headless instead$' "$work/err.txt" ||
  { echo "render no display: unexpected message:"; cat "$work/err.txt"; exit 1; }
python3 -c 'import json,sys; s=json.loads(open(sys.argv[1]).readline()); assert s["frame"]==60, s' "$work/out.txt"

set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$gyrix" --data-dir "$work/data" \
  --script "$work/script.gyrix" --screenshot "$work/shot.png" > /dev/null 2> "$work/err.txt"
code=$?
set -e
[ $code -ne 0 ] && [ ! -e "$work/shot.png" ] || { echo "render no display: a screenshot without a window must fail"; exit 1; }
grep -q '^gyrix: no screenshot: no display to open a window on' "$work/err.txt" ||
  { echo "render no display: unexpected message:"; cat "$work/err.txt"; exit 1; }
echo "render no display: ok"
