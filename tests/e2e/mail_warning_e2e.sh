#!/usr/bin/env bash
# A warning from the e-mail window ("Address already in list") opens above that window, where the
# user can see it and click its OK button; the e-mail window then answers again.
set -euo pipefail
binary=$1

source "$(dirname "$0")/sandbox.sh"
start_window_manager

# Where a window's inside is on the screen (xdotool counts the frame in twice).
inside() {
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}

"$binary" >"$work/program.log" 2>&1 &
wait_for_note
xdotool windowmove --sync "$note" 400 200
type_into_note "x"
xdotool key ctrl+e
email=$(timeout 10 xdotool search --sync --onlyvisible --name "^Plim Notes Email$" | head -n 1) ||
    fail "the e-mail window did not open"

# The new-address field, left of the "+" button under the title bar.
inside "$email"
xdotool mousemove $((X + 70)) $((Y + 58)) click 1
xdotool type --delay 10 "plimnotes@example.org"
xdotool key Return
warning=$(timeout 10 xdotool search --sync --onlyvisible --name "^Address already in list$" | head -n 1) ||
    fail "the warning did not open"

# Above the e-mail window in the window manager's stacking order (bottom first).
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g')
position() {
    local i=0 id
    for id in $stacking; do
        [ $((id)) -eq "$1" ] && echo $i && return
        i=$((i + 1))
    done
    echo -1
}
[ "$(position "$warning")" -gt "$(position "$email")" ] ||
    fail "the warning is under the e-mail window (stacking: $stacking)"

# OK sits at the warning's lower right; a click there reaches it only if nothing covers it.
inside "$warning"
xdotool mousemove $((X + WIDTH - 45)) $((Y + HEIGHT - 22)) click 1
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^Address already in list$" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name "^Address already in list$" >/dev/null 2>&1 &&
    fail "a click on the warning's OK button did not close it"

# The e-mail window takes clicks again: its close button, at the right end of its title bar, closes
# it and saves the address book.
inside "$email"
xdotool mousemove $((X + WIDTH - 10)) $((Y + 10)) click 1
for _ in $(seq 1 50); do
    [ -f "$PLIMNOTES_HOME/MailToList.txt" ] && break
    sleep 0.1
done
[ -f "$PLIMNOTES_HOME/MailToList.txt" ] || fail "the e-mail window did not answer its close button"
echo "PASS: the warning opened above the e-mail window and was answered"
