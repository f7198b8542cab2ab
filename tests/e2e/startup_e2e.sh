#!/usr/bin/env bash
# Starts the real program on a fresh program directory under Xvfb: the first start makes the
# "Some notes" book with one note, a second copy exits at once, and the exit button saves the note.
set -euo pipefail
binary=$1

source "$(dirname "$0")/sandbox.sh"

"$binary" >"$work/first.log" 2>&1 &
first=$!

window=$(timeout 20 xdotool search --sync --name "^Plim Notes Active$" | head -n 1) || fail "the note list never appeared"
[ -d "$PLIMNOTES_HOME/NoteBooks/Some notes" ] || fail "no \"Some notes\" book"
timeout 10 xdotool search --sync --name "^<no title>$" >/dev/null || fail "the new note never appeared"

# A second copy hands over to the first and ends by itself.
start=$(date +%s)
timeout 10 "$binary" >"$work/second.log" 2>&1 || fail "the second copy did not end cleanly"
kill -0 "$first" 2>/dev/null || fail "the first copy ended when the second started"
echo "second copy ended after $(( $(date +%s) - start )) s"

# The exit button sits at the right end of the note list's title bar.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH - 3 - 11)) $((Y + 3 + 10)) click 1
for _ in $(seq 1 100); do
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$first" 2>/dev/null && fail "the exit button did not end the program"
wait "$first" || fail "the program ended with an error"

shopt -s nullglob
notes=("$PLIMNOTES_HOME/NoteBooks/Some notes/"*.PN2)
[ ${#notes[@]} -eq 1 ] || fail "expected one saved note, found ${#notes[@]}"
grep -qa "Plim Notes 1" "${notes[0]}" || fail "the saved note has no trailer"
[ -f "$XDG_CONFIG_HOME/plimnotes/Prefs.ini" ] || fail "no settings were written"

# SIGTERM ends the program the same way, saving what changed: a moved note.
"$binary" >"$work/third.log" 2>&1 &
third=$!
note=$(timeout 20 xdotool search --sync --name "^<no title>$" | head -n 1) || fail "the saved note did not come back"
xdotool windowmove "$note" 300 260
sleep 0.5
kill -TERM "$third"
wait "$third" || fail "SIGTERM did not end the program cleanly"
notes=("$PLIMNOTES_HOME/NoteBooks/Some notes/"*.PN2)
[ ${#notes[@]} -eq 1 ] || fail "expected one note after SIGTERM, found ${#notes[@]}"
tr -d '\r' <"${notes[0]}" | grep -qx "300" || fail "the moved note was not saved on SIGTERM"
# SIGTERM while a dialog works on a note (the alarm editor): the program still ends cleanly.
"$binary" >"$work/fourth.log" 2>&1 &
fourth=$!
note=$(timeout 20 xdotool search --sync --name "^<no title>$" | head -n 1) || fail "the note did not come back"
eval "$(xdotool getwindowgeometry --shell "$note")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
xdotool key ctrl+alt+a
timeout 10 xdotool search --sync --name "^Alarm Screen$" >/dev/null || fail "the alarm editor did not open"
kill -TERM "$fourth"
wait "$fourth" || fail "SIGTERM with the alarm editor open did not end the program cleanly"
notes=("$PLIMNOTES_HOME/NoteBooks/Some notes/"*.PN2)
[ ${#notes[@]} -eq 1 ] || fail "expected one note after SIGTERM from the alarm editor, found ${#notes[@]}"
echo "PASS: started, refused a second copy, saved its note and quit, also on SIGTERM and from a dialog"
