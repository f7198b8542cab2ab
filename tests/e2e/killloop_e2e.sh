#!/usr/bin/env bash
# Types into a note of the real program under Xvfb while it autosaves, kills it with SIGKILL at
# varied moments and starts it again, many times over. After every kill each note file in the
# store must be whole (marker line and the full trailer) and hold either the text it had when the
# round started or that text with the round's typing added: never an empty or cut note, never an
# older text. (Typing not yet autosaved when the kill comes is lost; SIGKILL cannot be caught.)
#
# A save gives the note a new file name: the old file moves to it and is then replaced whole, so
# the store must hold exactly one file for the note after every kill.
#
# Usage: killloop_e2e.sh PLIMNOTES PLIMNOTES_TOOL
# PLIM_KILL_ROUNDS (15), PLIM_KILL_BUDGET seconds (40) and PLIM_KILL_SEED bound and repeat a run.
set -euo pipefail
binary=$1
tool=$2
rounds=${PLIM_KILL_ROUNDS:-15}
budget=${PLIM_KILL_BUDGET:-40}
seed=${PLIM_KILL_SEED:-$$}
RANDOM=$seed

source "$(dirname "$0")/sandbox.sh"

fail() {
    echo "FAIL (seed $seed, round ${round:-0}): $*"
    exit 1
}

start() {
    "$binary" >>"$work/program.log" 2>&1 &
    pid=$!
    wait_for_note "the note did not come back after a restart"
}

# Checks one note file's layout: the marker line, then exactly 26 CR LF lines, the first-but-one
# naming a file of this book (the file itself, or the name it had before a save that the kill cut
# short after moving it; that line is not read back).
check_layout() {
    local file=$1 marker total
    marker=$(LC_ALL=C grep -a -n -m 1 $'^\xb7\xb7Plim Notes ' "$file" | cut -d: -f1) || fail "no marker line in $(basename "$file")"
    total=$(wc -l <"$file")
    [ $((total - marker)) -eq 26 ] || fail "$(basename "$file") has $((total - marker)) trailer lines, not 26"
    [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "$(basename "$file") does not end in CR LF"
    [ "$(LC_ALL=C tail -n 26 "$file" | LC_ALL=C grep -a -c -v $'\r$')" -eq 0 ] || fail "$(basename "$file") has a trailer line without CR LF"
    local named
    named=$(LC_ALL=C sed -n "$((marker + 2))p" "$file" | tr -d '\r')
    [ "$(dirname "$named")" = "$book" ] && [[ "$named" == *.PN2 ]] || fail "$(basename "$file") names \"$named\""
    [ "$named" = "$file" ] || moved=$((moved + 1))
}

typed=""     # the text in the note's editor: what it loaded plus this round's typing
confirmed="" # the text on disk when the round started
moved=0
saves=0
kills=0

check_store() {
    shopt -s nullglob
    local files=("$book"/*.PN2) file text
    shopt -u nullglob
    [ ${#files[@]} -ge 1 ] || fail "no note file left in the store"
    for file in "${files[@]}"; do
        check_layout "$file"
        text=$(note_text "$file")
        [[ "$typed" == "$text"* ]] || fail "$(basename "$file") holds \"$text\", which was never typed"
        [ "$text" = "$confirmed" ] || [ "$text" = "$typed" ] ||
            fail "the note holds \"$text\", neither the old \"$confirmed\" nor the new \"$typed\""
        [ "$text" = "$confirmed" ] || saves=$((saves + 1))
        confirmed=$text
    done
    [ ${#files[@]} -eq 1 ] || fail "${#files[@]} files for one note after the kill: $(ls "${files[@]}")"
}

# The first start makes the note; a clean stop saves it so that every round starts from a file.
round=0
start
kill -TERM "$pid"
wait "$pid" || fail "the first start did not end cleanly on SIGTERM"
check_store

begin=$(date +%s)
for round in $(seq 1 "$rounds"); do
    [ $(($(date +%s) - begin)) -lt "$budget" ] || break
    start
    chunk="r${round}w$RANDOM "
    type_into_note "$chunk"
    typed=$confirmed$chunk
    # The autosave comes 3 s after the last key: most kills land around it; every fourth round
    # waits until it must have happened, to see that it does.
    sure=$((round % 4 == 1))
    if [ $sure -eq 1 ]; then
        wait_ms=4500
    else
        wait_ms=$((2500 + RANDOM % 1200))
    fi
    sleep "$((wait_ms / 1000)).$(printf %03d $((wait_ms % 1000)))"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    kills=$((kills + 1))
    check_store
    echo "round $round: killed after ${wait_ms} ms, note holds \"$confirmed\""
    [ $sure -eq 0 ] || [ "$confirmed" = "$typed" ] || fail "the typing was not autosaved within ${wait_ms} ms"
done

[ "$kills" -ge 4 ] || fail "only $kills kills fitted in ${budget} s"
echo "kills: $kills, rounds that saved: $saves, checks that found a file still naming its earlier name: $moved"
echo "PASS: no note file was cut or lost across $kills kills"
