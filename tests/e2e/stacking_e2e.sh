#!/usr/bin/env bash
# Stacking all notes under a window manager: each book's notes line up in a column of their own, in
# the order of the tree, and every column stands clear of the note list docked at the left edge.
set -euo pipefail
binary=$1
tool=$2

source "$(dirname "$0")/sandbox.sh"
start_window_manager

for name in a1 a2 b1 b2 b3; do
    echo "text of $name" >"$work/$name.txt"
done
(cd "$work" && "$tool" import a1.txt a2.txt --book Alpha && "$tool" import b1.txt b2.txt b3.txt --book Beta) >/dev/null ||
    fail "the tool could not make the notes"

"$binary" >>"$work/program.log" 2>&1 &
list=$(timeout 20 xdotool search --sync --onlyvisible --name "^Plim Notes Active$" | head -n 1) ||
    fail "the note list never appeared"
declare -A window
for name in a1 a2 b1 b2 b3; do
    window[$name]=$(timeout 20 xdotool search --sync --onlyvisible --name "^$name.txt$" | head -n 1) ||
        fail "the note $name never appeared"
done

# The stack button is the sixth of the bottom bar, each 31 pixels on from the last.
eval "$(xdotool getwindowgeometry --shell "$list")"
list_right=$((X + WIDTH))
xdotool mousemove $((X + 3 + 18 + 2 + 5 * 31 + 15)) $((Y + HEIGHT - 3 - 36 + 2 + 15)) click 1

height() {
    eval "$(xdotool getwindowgeometry --shell "${window[$1]}")"
    echo "$HEIGHT"
}
for _ in $(seq 1 100); do
    [ "$(height b3)" -lt 40 ] && break
    sleep 0.1
done
[ "$(height b3)" -lt 40 ] || fail "the notes were not stacked"
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/stacked.png"

declare -A left top right
for name in a1 a2 b1 b2 b3; do
    eval "$(xdotool getwindowgeometry --shell "${window[$name]}")"
    left[$name]=$X top[$name]=$Y right[$name]=$((X + WIDTH))
done
[ "${left[a1]}" = "${left[a2]}" ] && [ "${left[b1]}" = "${left[b2]}" ] && [ "${left[b2]}" = "${left[b3]}" ] ||
    fail "the notes of a book are not in one column: ${left[*]}"
[ "${top[a1]}" -lt "${top[a2]}" ] && [ "${top[b1]}" -lt "${top[b2]}" ] && [ "${top[b2]}" -lt "${top[b3]}" ] ||
    fail "the notes of a book are not stacked downwards: ${top[*]}"
[ "${left[a1]}" -ge "$list_right" ] || fail "Alpha's column at ${left[a1]} lies under the note list, which ends at $list_right"
[ "${left[b1]}" -ge "${right[a1]}" ] || fail "Beta's column at ${left[b1]} covers Alpha's, which ends at ${right[a1]}"
echo "PASS: each book stacked in its own column, beside the note list"
