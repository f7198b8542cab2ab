#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on)
# into ./build-fuzz and runs each for a while, two at a time (PLIM_FUZZ_PARALLEL to change).
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS  how long each target runs (600 unless given)
#   TARGET   which targets (all unless given)
# Each target starts from its committed seeds in tests/fuzz/corpus/<target> and grows a working
# corpus in build-fuzz/corpus/<target>; logs go to build-fuzz/logs. An input that makes a target
# fail is written to build-fuzz/findings. PLIM_FUZZ_KEEP=1 merges what the run found back into the
# committed seeds (only inputs that reach new code are added).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
all=(rtf_reader_fuzz notefile_trailer_fuzz customcolors_fuzz mailtolist_fuzz pneutil_fuzz smtpreply_fuzz wmf_fuzz)
targets=("${@:-${all[@]}}")
build=build-fuzz
parallel=${PLIM_FUZZ_PARALLEL:-2}

scripts/install-deps.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLIM_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" --parallel 2 --target "${targets[@]}"
mkdir -p "$build/logs" "$build/findings"
# Fonts are looked up through fontconfig, whose caches live until exit: only such libraries below
# Qt are kept out of the leak report (see lsan.supp).
export LSAN_OPTIONS=suppressions=$(realpath scripts/lsan.supp):print_suppressions=0

run_one() {
    local target=$1 work=$build/corpus/$1
    mkdir -p "$work"
    # A leak is reported as a failure like a crash; a single input running over 10 s is a hang, and
    # one allocation over 1 GB is out of memory at once, before it is filled (no reader needs that
    # much for inputs of a few kilobytes).
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -malloc_limit_mb=1024 \
        -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$work" "tests/fuzz/corpus/$target" \
        >"$build/logs/$target.log" 2>&1
}

failed=()
pending=("${targets[@]}")
while [ ${#pending[@]} -gt 0 ]; do
    batch=("${pending[@]:0:$parallel}")
    pending=("${pending[@]:$parallel}")
    pids=()
    for target in "${batch[@]}"; do
        run_one "$target" &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        target=${batch[$i]}
        if wait "${pids[$i]}"; then
            echo "$target: $(grep -E '^stat::number_of_executed_units' "$build/logs/$target.log" | awk '{print $2}') runs in ${seconds} s, no failure"
        else
            echo "$target: FAILED, see $build/logs/$target.log"
            failed+=("$target")
        fi
    done
done

if [ "${PLIM_FUZZ_KEEP:-0}" = 1 ]; then
    for target in "${targets[@]}"; do
        "$build/tests/fuzz/$target" -merge=1 "tests/fuzz/corpus/$target" "$build/corpus/$target" >/dev/null 2>&1
    done
fi
[ ${#failed[@]} -eq 0 ] || exit 1
