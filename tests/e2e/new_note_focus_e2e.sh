#!/usr/bin/env bash
# A new note takes the keyboard under a window manager: after the note list's New note button, Ctrl+N in a
# note and Ctrl+N in the note list, the new note is the active window and what the user types next, without a
# click, lands in it and reaches its file. The note list is docked left, where it covers the designed places
# of the first notes: every new note stands clear of it.
set -euo pipefail
binary=$1
tool=$2

source "$(dirname "$0")/sandbox.sh"
start_window_manager

"$binary" >"$work/program.log" 2>&1 &
program=$!
list=$(timeout 20 xdotool search --sync --onlyvisible --name "^Plim Notes Active$" | head -n 1) ||
    fail "the note list never appeared"
wait_for_note
eval "$(xdotool getwindowgeometry --shell "$list")"
list_x=$X list_y=$Y list_width=$WIDTH list_height=$HEIGHT

# Waits until a note other than those already counted is the active window, and leaves its id in `note`.
count=1
wait_for_new_active_note() {
    count=$((count + 1))
    for _ in $(seq 1 100); do
        [ "$(xdotool search --onlyvisible --name "^<no title>$" | wc -l)" -ge "$count" ] && break
        sleep 0.1
    done
    [ "$(xdotool search --onlyvisible --name "^<no title>$" | wc -l)" -ge "$count" ] || fail "$1 made no note"
    note=""
    for _ in $(seq 1 100); do
        note=$(xdotool getactivewindow 2>/dev/null) || true
        [ -n "$note" ] && [ "$(xdotool getwindowname "$note")" = "<no title>" ] &&
            ! grep -qx "$note" <<<"$seen" && break
        note=""
        sleep 0.1
    done
    [ -n "$note" ] || fail "after $1 the active window is \"$(xdotool getwindowname "$(xdotool getactivewindow)")\", not the new note"
    seen+=$'\n'$note
    eval "$(xdotool getwindowgeometry --shell "$note")"
    [ "$X" -ge $((list_x + list_width)) ] || fail "after $1 the new note stands at $X,$Y, under the note list"
}
seen=$note

# Waits until one of the book's note files holds the text.
wait_for_saved_text() {
    for _ in $(seq 1 150); do
        kill -0 "$program" 2>/dev/null || fail "the program died: $(tail -n 5 "$work/program.log")"
        notes
        for file in "${files[@]}"; do
            [ "$(note_text "$file")" = "$1" ] && return
        done
        sleep 0.1
    done
    fail "no note file holds \"$1\": what was typed after $2 went elsewhere"
}

# The New note button is the first one on the bar along the list's bottom.
xdotool mousemove $((list_x + 3 + 18 + 2 + 15)) $((list_y + list_height - 3 - 36 + 2 + 15)) click 1
wait_for_new_active_note "the New note button"
xdotool type --delay 10 "alpha"
wait_for_saved_text "alpha" "the New note button"

xdotool key ctrl+n
wait_for_new_active_note "Ctrl+N in a note"
xdotool type --delay 10 "bravo"
wait_for_saved_text "bravo" "Ctrl+N in a note"

# Into the tree below its last line, which leaves the last note's line selected and the list active.
xdotool mousemove $((list_x + 3 + 18 + 60)) $((list_y + list_height - 100)) click 1
for _ in $(seq 1 50); do
    [ "$(xdotool getactivewindow)" = "$list" ] && break
    sleep 0.1
done
xdotool key ctrl+n
wait_for_new_active_note "Ctrl+N in the note list"
xdotool type --delay 10 "charlie"
wait_for_saved_text "charlie" "Ctrl+N in the note list"

kill -TERM "$program"
wait "$program" || fail "the program did not end cleanly"
echo "PASS: each new note took the keyboard and stood clear of the note list"
