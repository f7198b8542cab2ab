#!/usr/bin/env bash
# Pastes into a note of the real program while nothing owns the clipboard or the selection, as
# after a fresh login or once the program that copied has quit: Ctrl+V, the note menu's Paste and
# a middle click do nothing, and the program goes on with the note's text intact.
set -euo pipefail
binary=$1
tool=$2

source "$(dirname "$0")/sandbox.sh"
start_window_manager

"$binary" >"$work/program.log" 2>&1 &
program=$!
wait_for_note
# Clear of the note list, which stays on top.
xdotool windowmove --sync "$note" 400 200
type_into_note "kept"

# Types at the end of the note, which keeps the focus: a second click here would make a double click
# that selects a word, and the selection would then own what a middle click pastes.
type_more() {
    xdotool key ctrl+End
    xdotool type --delay 10 "$1"
}

alive() {
    kill -0 "$program" 2>/dev/null || fail "the program died $1: $(tail -n 5 "$work/program.log")"
}

# Waits until the note's file holds the text; the autosave writes it a few seconds after typing. The
# file is the sign that the program went through what came before.
wait_for_saved_text() {
    local text=""
    for _ in $(seq 1 150); do
        alive "$2"
        notes
        [ ${#files[@]} -eq 1 ] && text=$(note_text "${files[0]}") && [ "$text" = "$1" ] && return
        sleep 0.1
    done
    fail "the note holds \"$text\", not \"$1\""
}

xdotool key ctrl+v
type_more "A"
wait_for_saved_text "keptA" "at Ctrl+V"

# The middle button pastes the selection, which nothing owns either.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 2
type_more "B"
wait_for_saved_text "keptAB" "at a middle click"

# The note menu opens on a right click as one more window of the program; P then picks its first
# item with that key, Paste.
shown=$(xdotool search --onlyvisible --pid "$program" | wc -l)
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
for _ in $(seq 1 100); do
    [ "$(xdotool search --onlyvisible --pid "$program" | wc -l)" -gt "$shown" ] && break
    sleep 0.1
done
[ "$(xdotool search --onlyvisible --pid "$program" | wc -l)" -gt "$shown" ] || fail "the note menu did not open"
xdotool key p Return
type_more "C"
wait_for_saved_text "keptABC" "at the menu's Paste"

kill -TERM "$program"
wait "$program" || fail "the program did not end cleanly"
notes
[ ${#files[@]} -eq 1 ] && [ "$(note_text "${files[0]}")" = "keptABC" ] || fail "the note lost its text"
echo "PASS: pasting from an empty clipboard left the program and the note as they were"
