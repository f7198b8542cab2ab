#!/usr/bin/env bash
# Runs every benchmark and prints the results as Markdown tables (also written to
# BUILD/bench-results.md, the raw runs to BUILD/bench-raw/): start-up against Xpad and a bare Qt
# program, shut-down, note files, closed notes and mail. Builds the benchmark programs in Release
# first, and installs Xpad.
#
# Options: --runs N        measured start-up and shut-down runs per case, after one warm-up (5)
#          --sizes "A B"   note counts for the start-up comparison ("1 10 100")
#          --mail-runs N   measured sends per client, after one warm-up (5)
#          --closed-runs N measured "Show closed notes" runs (5)
#          --min-time S    Google Benchmark minimum time per case, in seconds (0.5)
#          --repetitions N Google Benchmark repetitions, the median reported (3)
#          --build DIR     build directory (build-bench)
#          --no-build      use the programs already built
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=5 sizes="1 10 100" mail_runs=5 closed_runs=5 min_time=0.5 repetitions=3
build=$root/build-bench build_it=1
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --mail-runs) mail_runs=$2; shift 2 ;;
    --closed-runs) closed_runs=$2; shift 2 ;;
    --min-time) min_time=$2; shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --no-build) build_it=0; shift ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
    esac
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
"$root/scripts/install-deps.sh"
# Xpad is only the yardstick, not something the project needs.
if ! command -v xpad >/dev/null; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends xpad
fi

if [ $build_it -eq 1 ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIM_BUILD_BENCHMARKS=ON \
        -DPLIM_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j2 --target plimnotes bench_makestore bench_bareqt bench_xwatch bench_notefile \
        bench_closednotes bench_mail
fi
bin=$build/bench
plim=$build/src/app/plimnotes

work=$(mktemp -d)
cleanup() {
    kill $(jobs -p) 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
results=$work/results.txt
: >"$results"

# A display of our own, with a light window manager.
display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
for _ in $(seq 1 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
HOME=$work/openbox-home openbox >"$work/openbox.log" 2>&1 &
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
unset QT_QPA_PLATFORM

echo "== start-up (N = $sizes; $runs runs after a warm-up, in alternation)"
for n in $sizes; do
    "$bin/bench_makestore" plim "$work/plim-$n" "$n"
    "$bin/bench_makestore" xpad "$work/xpad-$n" "$n"
done

# Runs one program on a fresh copy of its store; prints the watcher's line.
launch() { # program n [watcher options...]
    local program=$1 n=$2
    shift 2
    local run=$work/run
    rm -rf "$run" && mkdir -p "$run/config"
    case $program in
    plim)
        cp -a "$work/plim-$n" "$run/home"
        PLIMNOTES_HOME=$run/home XDG_CONFIG_HOME=$run/config \
            "$bin/bench_xwatch" --count "$n" --prefix "Bench note" "$@" -- "$plim" 2>>"$work/plim.log"
        ;;
    xpad)
        cp -a "$work/xpad-$n/." "$run/config/"
        HOME=$run XDG_CONFIG_HOME=$run/config \
            "$bin/bench_xwatch" --count "$n" --prefix "Bench note" "$@" -- xpad 2>>"$work/xpad.log"
        ;;
    bareqt)
        XDG_CONFIG_HOME=$run/config "$bin/bench_xwatch" --count "$n" --prefix "Bench note" "$@" -- \
            "$bin/bench_bareqt" "$n" 2>>"$work/bareqt.log"
        ;;
    esac
}

for n in $sizes; do
    for run in $(seq 0 "$runs"); do
        for program in plim xpad bareqt; do
            line=$(launch $program "$n") || { echo "  $program N=$n failed (see the logs)" >&2; continue; }
            [ "$run" -eq 0 ] && continue
            echo "startup $program $n $(sed 's/[a-z_]*=//g' <<<"$line")" >>"$results"
            sleep 0.2
        done
    done
    echo "  N=$n done"
done

echo "== shut-down (100 changed notes; $runs runs after a warm-up)"
move="xdotool search --onlyvisible --name '^Bench note' windowmove --relative %@ 5 5 >/dev/null 2>&1"
store_n=100
[ -d "$work/plim-100" ] || "$bin/bench_makestore" plim "$work/plim-100" 100
for run in $(seq 0 "$runs"); do
    touch "$work/before"
    sleep 1 # file times have one-second steps on some file systems
    out=$(launch plim $store_n --change "$move") || { echo "  shut-down run failed" >&2; continue; }
    saved=$(find "$work/run/home" -name '*.PN2' -newer "$work/before" | wc -l)
    ms=$(sed -n 's/.*shutdown_ms=\([0-9.]*\).*/\1/p' <<<"$out")
    status=$(sed -n 's/.*exit_status=\([0-9-]*\).*/\1/p' <<<"$out")
    [ "$run" -eq 0 ] && continue
    echo "shutdown $ms $saved $status" >>"$results"
done

echo "== note files (Google Benchmark, min time $min_time s, $repetitions repetitions)"
QT_QPA_PLATFORM=offscreen "$bin/bench_notefile" --benchmark_min_time="$min_time" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/notefile.json" --benchmark_out_format=json >"$work/notefile.log" 2>&1

echo "== closed notes (10,000 in 10 books, $closed_runs runs)"
line=$("$bin/bench_closednotes" "$closed_runs" 10000 2>>"$work/closed.log")
echo "closed $(sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p' <<<"$line")" >>"$results"

echo "== mail (10 MB attachment, $mail_runs runs per client after a warm-up, in alternation)"
head -c $((10 * 1024 * 1024)) /dev/urandom >"$work/attachment.bin"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
coproc SINK { /usr/bin/python3 "$root/bench/smtp_sink.py" "$port" 2>>"$work/sink.log"; }
read -r -t 30 ready <&"${SINK[0]}" && [ "$ready" = ready ] || { echo "the SMTP server did not start" >&2; exit 1; }
for run in $(seq 0 "$mail_runs"); do
    p=$("$bin/bench_mail" "$port" "$work/attachment.bin") || { echo "  Plim Notes send failed" >&2; continue; }
    s=$(/usr/bin/python3 "$root/bench/smtp_send.py" "$port" "$work/attachment.bin")
    [ "$run" -eq 0 ] && continue
    echo "mail plim ${p#*=}" >>"$results"
    echo "mail python ${s#*=}" >>"$results"
done
eval "exec ${SINK[1]}>&-"

machine="$(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores, \
$(free -g | awk '/^Mem:/ {print $2}') GB RAM, $(. /etc/os-release && echo "$PRETTY_NAME"), \
Qt $(dpkg-query -W -f='${Version}' libqt6core6 | cut -d- -f1), Xpad $(dpkg-query -W -f='${Version}' xpad | cut -d- -f1)"
mkdir -p "$build/bench-raw" && cp "$results" "$work/notefile.json" "$build/bench-raw/"
/usr/bin/python3 "$root/bench/report.py" "$results" "$work/notefile.json" "$(date -u '+%Y-%m-%d %H:%M UTC')" \
    "$machine" "$runs" | tee "$build/bench-results.md"
