#!/usr/bin/env bash
# The system asks the real program to end (SIGTERM or SIGHUP, as at log-out) while one of its modal
# dialogs is up: the message about damaged notes at start-up, or the preferences opened later. The
# program closes the dialog, saves and ends within a few seconds; a second start then runs on its own.
set -euo pipefail
binary=$1
tool=$2

source "$(dirname "$0")/sandbox.sh"
start_window_manager

# Ends the program by the signal and waits for it to be gone.
end_by() {
    kill -"$1" "$program"
    for _ in $(seq 1 100); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program" 2>/dev/null && fail "SIG$1 with $2 open left the program running"
    wait "$program" || fail "SIG$1 with $2 open did not end the program cleanly"
}

start() {
    "$binary" >>"$work/program.log" 2>&1 &
    program=$!
}

# A first start makes the note; a damaged file then joins it.
start
wait_for_note
end_by TERM "nothing"
notes
[ ${#files[@]} -eq 1 ] || fail "expected one note, found ${#files[@]}"
good=${files[0]}
printf '\x00\x01\xff{{{{\\rtf1 no trailer here' >"$book/damaged.PN2"
damaged=$(md5sum <"$book/damaged.PN2")

start
timeout 20 xdotool search --sync --onlyvisible --name "^Some notes could not be read$" >/dev/null ||
    fail "the message about the damaged file never appeared"
end_by TERM "the message about damaged notes"
[ "$(md5sum <"$book/damaged.PN2")" = "$damaged" ] || fail "the damaged file was changed"
[ -f "$good" ] || fail "the good note's file is gone"

# Typing, then the preferences: once their window is up the typing has reached the note, and the
# signal comes before the quiet time after which the note would save on its own.
for signal in TERM HUP; do
    start
    timeout 20 xdotool search --sync --onlyvisible --name "^Some notes could not be read$" >/dev/null ||
        fail "the message about the damaged file never appeared"
    xdotool key Return
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name "^Some notes could not be read$" >/dev/null 2>&1 || break
        sleep 0.1
    done
    wait_for_note
    xdotool windowmove --sync "$note" 400 200
    type_into_note "$signal"
    xdotool key ctrl+p
    timeout 10 xdotool search --sync --onlyvisible --name "^Plim Notes Preferences$" >/dev/null ||
        fail "the preferences did not open"
    end_by "$signal" "the preferences"
    notes
    [ ${#files[@]} -eq 2 ] || fail "expected the note and the damaged file, found ${#files[@]} files"
    for file in "${files[@]}"; do
        [ "$file" = "$book/damaged.PN2" ] || good=$file
    done
    text=$(note_text "$good")
    [[ "$text" == *"$signal" ]] || fail "the note holds \"$text\": the typing before SIG$signal was not saved"
done
echo "PASS: SIGTERM and SIGHUP closed the dialogs, saved and ended the program"
