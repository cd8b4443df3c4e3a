#!/usr/bin/env bash
# A run split into four shards, run side by side and merged, gives exactly
# the JSON, CSV and table of the same run in one piece, for each sim command;
# a merge of parts that are not all there, or not of one run, is refused.
set -euo pipefail
gyrix=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrix-sim-shards-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "sim_shards: $*" >&2; exit 1; }

check() {
    local name=$1
    shift
    "$gyrix" sim "$@" --threads 2 --json "$name-whole.json" --csv "$name-whole.csv" \
        >"$name-whole.txt"
    printf '%s\n' 0 1 2 3 | xargs -P 4 -I{} \
        "$gyrix" sim "$@" --threads 1 --shard {}/4 --json "$name-{}.json" >/dev/null
    "$gyrix" sim merge "$name"-[0-3].json --json "$name-merged.json" --csv "$name-merged.csv" \
        >"$name-merged.txt"
    cmp "$name-whole.json" "$name-merged.json" || fail "$name: the merged JSON differs"
    cmp "$name-whole.csv" "$name-merged.csv" || fail "$name: the merged CSV differs"
    cmp "$name-whole.txt" "$name-merged.txt" || fail "$name: the merged table differs"
}

check battles battles --levels 4-6 --runs 6 --board 2x3,1x2
check campaign campaign --players 6 --levels 3
printf '{"SDK_adTimerInter": 30}' >a.json
printf '{"SDK_adTimerInter": 90}' >b.json
check sessions sessions --players 5 --days 2 --sessions-per-day 2 --levels-per-session 2 \
    --remote a.json --remote b.json

"$gyrix" sim merge battles-0.json battles-1.json battles-2.json >/dev/null 2>err &&
    fail "a merge without part 3 was taken"
grep -q "part 3/4 is missing" err || fail "a missing part: $(cat err)"
"$gyrix" sim merge battles-0.json battles-0.json battles-1.json battles-2.json battles-3.json \
    >/dev/null 2>err && fail "a merge with part 0 twice was taken"
grep -q "are both part 0/4" err || fail "a part twice: $(cat err)"
"$gyrix" sim merge battles-0.json campaign-1.json >/dev/null 2>err &&
    fail "parts of two runs were merged"
grep -q "a part of another run" err || fail "parts of two runs: $(cat err)"
echo "sim_shards: the merged parts equal the whole runs"
