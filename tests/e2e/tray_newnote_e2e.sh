#!/usr/bin/env bash
# The real program in a real notification area (trayer under Xvfb): its tray icon appears, and
# the tray menu's "New note" makes a second note.
set -euo pipefail
binary=$1

source "$(dirname "$0")/sandbox.sh"
unset DBUS_SESSION_BUS_ADDRESS

eval "$(xdotool getdisplaygeometry --shell)"
trayer --edge bottom --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
sleep 1
"$binary" >"$work/log" 2>&1 &
program=$!
timeout 20 xdotool search --sync --name "^Plim Notes Active$" >/dev/null || fail "the note list never appeared"
timeout 10 xdotool search --sync --name "^<no title>$" >/dev/null || fail "the first note never appeared"
sleep 1

# The icon sits at the right end of the tray along the bottom edge; its menu opens on a right click.
xdotool mousemove $((WIDTH - 12)) $((HEIGHT - 12)) click 3
sleep 0.7
xdotool key Up Return
for _ in $(seq 1 50); do
    [ "$(xdotool search --name "^<no title>$" | wc -l)" -ge 2 ] && break
    sleep 0.1
done
[ "$(xdotool search --name "^<no title>$" | wc -l)" -ge 2 ] || fail "the tray menu's New note made no note"
kill -TERM "$program"
wait "$program" || fail "the program ended with an error"
echo "PASS: the tray icon's menu made a new note"
