#!/usr/bin/env bash
# The real program in a real notification area (trayer under Xvfb, with a window manager): its tray
# icon appears, the tray menu's "New note" makes a second note, and what the user types next lands in it.
set -euo pipefail
binary=$1
tool=$2

source "$(dirname "$0")/sandbox.sh"
unset DBUS_SESSION_BUS_ADDRESS
start_window_manager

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

# Typed without a click, the text reaches the new note's file with the next autosave.
for _ in $(seq 1 50); do
    [ "$(xdotool getwindowname "$(xdotool getactivewindow)" 2>/dev/null)" = "<no title>" ] && break
    sleep 0.1
done
xdotool type --delay 10 "from the tray"
typed=""
for _ in $(seq 1 150); do
    notes
    for file in "${files[@]}"; do
        [ "$(note_text "$file")" = "from the tray" ] && typed=yes
    done
    [ -n "$typed" ] && break
    sleep 0.1
done
[ -n "$typed" ] || fail "what was typed after the tray menu's New note reached no note"
kill -TERM "$program"
wait "$program" || fail "the program ended with an error"
echo "PASS: the tray icon's menu made a new note, which took the keyboard"
