#!/usr/bin/env bash
# Every tests/golden/NAME.gyrix, run on a new device with seed 7, prints what
# NAME.expected holds: the same members with the same values (state may gain
# members, never change or lose one). Kept from before larger refactors, so a
# change that moves code must not move the game. A second argument names a
# folder of NAME.expected files that stand in for the shared ones (the web
# build's own, where its positions differ in late digits).
set -euo pipefail
gyrix=$1
here=$(cd "$(dirname "$0")/../golden" && pwd)
own=${2:-}
status=0
for script in "$here"/*.gyrix; do
  name=$(basename "$script" .gyrix)
  data=$(mktemp -d)
  if ! "$gyrix" --headless --scene main --seed 7 --data-dir "$data" <"$script" >"$data/out" 2>"$data/err"; then
    echo "$name: the run failed:"; tail -5 "$data/err"; status=1; rm -rf "$data"; continue
  fi
  expected=$here/$name.expected
  [ -n "$own" ] && [ -e "$own/$name.expected" ] && expected=$own/$name.expected
  python3 - "$expected" "$data/out" "$name" <<'PY' || status=1
import json, sys
expected = [json.loads(l) for l in open(sys.argv[1])]
actual = [json.loads(l) for l in open(sys.argv[2])]
name = sys.argv[3]

def diff(e, a, path):
    if isinstance(e, dict):
        if not isinstance(a, dict):
            return "%s: expected an object, got %r" % (path, a)
        for k, v in e.items():
            if k not in a:
                return "%s.%s: missing" % (path, k)
            d = diff(v, a[k], path + "." + k)
            if d:
                return d
        return None
    return None if e == a else "%s: expected %r, got %r" % (path, e, a)

if len(expected) != len(actual):
    sys.exit("%s: %d lines expected, %d printed" % (name, len(expected), len(actual)))
for i, (e, a) in enumerate(zip(expected, actual)):
    d = diff(e, a, "line %d" % (i + 1))
    if d:
        sys.exit("%s: %s" % (name, d))
PY
  rm -rf "$data"
done
[ $status -eq 0 ] && echo "golden state: ok"
exit $status
