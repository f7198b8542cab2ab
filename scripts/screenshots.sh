#!/usr/bin/env bash
# Makes the README's screenshots from the real program under Xvfb with openbox:
# the note list with notes, a plimmed note, the alarm editor and the e-mail window.
# Usage: scripts/screenshots.sh [BUILD_DIR] (needs imagemagick's `import`).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/screenshots
mkdir -p "$out"
if [ -z "${PLIM_SHOTS_INNER:-}" ]; then
    PLIM_SHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1024x640x24" "$0" "$build"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export PLIMNOTES_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
sleep 0.5

"$build/src/app/plimnotes" >"$work/log" 2>&1 &
program=$!
list=$(timeout 20 xdotool search --sync --name "^Plim Notes Active$" | head -n 1)
note=$(timeout 20 xdotool search --sync --name "^<no title>$" | head -n 1)
xdotool windowmove "$note" 360 90
xdotool mousemove 420 160 click 1
xdotool type --delay 5 "Shopping: eggs, milk, bread"
xdotool key Return
xdotool type --delay 5 "Call the bank at 3"
sleep 0.5
import -window root "$out/note-list.png"

xdotool mousemove 420 95 click --repeat 2 --delay 80 1
sleep 0.5
import -window root "$out/plimmed-note.png"
xdotool mousemove 420 95 click --repeat 2 --delay 80 1
sleep 0.3

xdotool mousemove 420 160 click 1
xdotool key ctrl+alt+a
sleep 1
import -window root "$out/alarm-editor.png"
xdotool key Escape
sleep 0.3

xdotool mousemove 420 160 click 1
xdotool key ctrl+e
sleep 1
import -window root "$out/email-window.png"
xdotool key Escape
sleep 0.3
kill -TERM "$program"
wait "$program" || true
echo "screenshots written to $out"
