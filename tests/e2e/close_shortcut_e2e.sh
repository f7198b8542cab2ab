#!/usr/bin/env bash
# The note list's Close note shortcut (Ctrl+Alt+N) under a window manager: after the tree menu was
# opened on a book line, the shortcut still closes the note on the line selected afterwards.
set -euo pipefail
binary=$1

source "$(dirname "$0")/sandbox.sh"
start_window_manager

"$binary" >>"$work/program.log" 2>&1 &
program=$!
list=$(timeout 20 xdotool search --sync --onlyvisible --name "^Plim Notes Active$" | head -n 1) ||
    fail "the note list never appeared"
wait_for_note

windows() {
    xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l
}
wait_for_windows() {
    for _ in $(seq 1 100); do
        [ "$(windows)" "$1" "$2" ] && return
        sleep 0.1
    done
    fail "$3"
}

# The tree's lines, 15 pixels apart below its header: the root, the book, its note.
eval "$(xdotool getwindowgeometry --shell "$list")"
line_x=$((X + 80))
book_y=$((Y + 3 + 20 + 22 + 22))
note_y=$((book_y + 15))
shown=$(windows)

xdotool mousemove "$line_x" "$book_y" click 3
wait_for_windows -gt "$shown" "the tree menu did not open"
xdotool key Escape
wait_for_windows -eq "$shown" "the tree menu did not close"

xdotool mousemove "$line_x" "$note_y" click 1
xdotool key ctrl+alt+n
question=$(timeout 10 xdotool search --sync --onlyvisible --name "^Close this note\?$" | head -n 1) ||
    fail "Ctrl+Alt+N did not offer to close the selected note"
xdotool windowactivate --sync "$question" key Return
for _ in $(seq 1 100); do
    [ -z "$(xdotool search --onlyvisible --name "^<no title>$" 2>/dev/null)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name "^<no title>$" 2>/dev/null)" ] || fail "the note is still open"
shopt -s nullglob
closed=("$book"/*.PND)
[ ${#closed[@]} -eq 1 ] || fail "expected one closed note file, found ${#closed[@]}"
echo "PASS: Ctrl+Alt+N closed the selected note after the tree menu was opened on its book"
