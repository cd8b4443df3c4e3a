#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined sanitizers)
# and runs one, or all side by side, for SECONDS:
#   tools/fuzz.sh TARGET SECONDS    TARGET: control_script, scene_loader,
#                                   device_profile, remote_config_cache,
#                                   settings_store, sim_arguments, or all
# The seeds are fuzz/corpus/TARGET; inputs found on the way collect in
# build/libfuzzer/corpus/TARGET and anything that crashes in build/libfuzzer/findings.
# Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "usage: tools/fuzz.sh TARGET SECONDS" >&2; exit 2; }
target=$1
seconds=$2
dir=build/libfuzzer
targets=(control_script scene_loader device_profile remote_config_cache settings_store sim_arguments)

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DGYRIX_FUZZ=ON -DGYRIX_BENCH=OFF >/dev/null
mkdir -p "$dir"
if ! ninja -C "$dir" fuzz_all >"$dir/build.log" 2>&1; then
    echo "fuzz: the fuzz targets do not build:" >&2
    grep -E "error" "$dir/build.log" | head -20 >&2 || tail -20 "$dir/build.log" >&2
    exit 1
fi

run() {
    local name=$1 log=$dir/findings/$1.log
    [ -d "fuzz/corpus/$name" ] || { echo "fuzz: no target '$name'" >&2; return 2; }
    mkdir -p "$dir/corpus/$name" "$dir/findings/$name"
    if ! "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=4096 \
        -artifact_prefix="$dir/findings/$name/" -print_final_stats=1 \
        "$dir/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
        echo "fuzz $name: FINDING (see $log and $dir/findings/$name/)"
        grep -m3 -E "ERROR|runtime error|SUMMARY" "$log" || tail -5 "$log"
        return 1
    fi
    local runs
    runs=$(grep -m1 -o "stat::number_of_executed_units: *[0-9]*" "$log" | grep -o "[0-9]*$")
    echo "fuzz $name: no finding in ${seconds} s, ${runs:-?} executions"
}

if [ "$target" != all ]; then
    run "$target"
    exit
fi
pids=()
for name in "${targets[@]}"; do
    run "$name" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
