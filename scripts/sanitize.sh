#!/usr/bin/env bash
# Builds Plim Notes with AddressSanitizer and UndefinedBehaviorSanitizer into a separate
# directory (./build-sanitize or $PLIM_SANITIZE_DIR) and runs the whole test suite there.
# Any sanitizer report ends the test that caused it with a failure.
# Extra arguments go to ctest (for example -R tst_notefile or -L unit).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PLIM_SANITIZE_DIR:-build-sanitize}
jobs=${PLIM_JOBS:-$(nproc)}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLIM_SANITIZE=ON >/dev/null
cmake --build "$build_dir" --parallel "$jobs"

# Leaks of the system libraries under Qt are listed, and only those, in lsan.supp.
supp=$(realpath scripts/lsan.supp)

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

cd "$build_dir"
# Sanitized code runs several times slower than a normal build: give each test more room.
# The tests that run the program under strace go on their own: LeakSanitizer cannot work under
# ptrace, so they run with AddressSanitizer and UndefinedBehaviorSanitizer but no leak check.
traced='^(package_installed_assets|e2e_kill_mid_save)$'
status=0
ctest --output-on-failure --parallel "$jobs" --timeout 900 -E "$traced" "$@" || status=$?
ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 ctest --output-on-failure --timeout 900 -R "$traced" "$@" || status=$?
exit "$status"
