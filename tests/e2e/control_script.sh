#!/usr/bin/env bash
# The control script's basic contract: one JSON line per state/prefs, a clean
# exit, and a line-numbered error for a bad command.
set -euo pipefail
gyrix=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

out=$(printf 'advance 1\nfocus false\nfocus true\npref Coins 5\nstate\nprefs\n' | "$gyrix" --headless --data-dir "$data" 2>/dev/null)
[ "$(echo "$out" | wc -l)" -eq 2 ] || { echo "expected two lines, got: $out"; exit 1; }
echo "$out" | head -1 | python3 -c 'import json,sys; s=json.load(sys.stdin); assert s["frame"]==60, s; assert abs(s["time"]-1.0)<1e-3, s'
echo "$out" | tail -1 | python3 -c 'import json,sys; p=json.load(sys.stdin); assert p["Coins"]==5, p'

# The store outlives the process.
out=$(printf 'prefs\n' | "$gyrix" --headless --data-dir "$data" 2>/dev/null)
echo "$out" | python3 -c 'import json,sys; assert json.load(sys.stdin)["Coins"]==5'

set +e
err=$(printf 'advance 1\n# fine\nfly away\nstate\n' | "$gyrix" --headless --data-dir "$data" 2>&1 >/dev/null)
code=$?
set -e
[ $code -ne 0 ] || { echo "a bad command must fail the run"; exit 1; }
echo "$err" | grep -q "script line 3: unknown command 'fly'" || { echo "unexpected error: $err"; exit 1; }
echo "control script: ok"
