#!/usr/bin/env bash
# Where the real program puts its windows under a window manager. Started and ended ten times, the note
# list comes back where it stood and Prefs.ini keeps that place, whatever the window system reported
# meanwhile. A note file asking for a window of 100000 x 100000 far off the screen opens as a window
# on the screen, and the file keeps its values while the note is not changed; a note saved at scale 1
# and opened at scale 2 is on the screen too.
set -euo pipefail
binary=$1
tool=$2

source "$(dirname "$0")/sandbox.sh"
start_window_manager
prefs=$XDG_CONFIG_HOME/plimnotes/Prefs.ini

start() {
    "$binary" >>"$work/program.log" 2>&1 &
    program=$!
    list=$(timeout 20 xdotool search --sync --onlyvisible --name "^Plim Notes Active$" | head -n 1) ||
        fail "the note list never appeared"
    wait_for_note
}

end_by_signal() {
    kill -TERM "$program"
    wait "$program" || fail "the program did not end cleanly"
}

# The exit button sits at the right end of the note list's title bar.
end_by_button() {
    eval "$(xdotool getwindowgeometry --shell "$list")"
    xdotool mousemove $((X + WIDTH - 3 - 11)) $((Y + 3 + 10)) click 1
    wait "$program" || fail "the program did not end cleanly"
}

setting() {
    tr -d '\r' <"$prefs" | sed -n "s/^$1=//p"
}

# The screen is 800 high: the list starts a tenth of it down.
for round in $(seq 1 10); do
    start
    eval "$(xdotool getwindowgeometry --shell "$list")"
    [ "$X,$Y" = "0,80" ] || fail "round $round: the note list stands at $X,$Y, not 0,80"
    if [ $((round % 2)) -eq 0 ]; then end_by_signal; else end_by_button; fi
    [ "$(setting NLt),$(setting NLl)" = "80,0" ] ||
        fail "round $round: Prefs.ini keeps the list at NLl=$(setting NLl), NLt=$(setting NLt)"
done

# The trailer's lines after the marker: title, file, colour, left, top, width, height.
set_place() {
    local marker
    marker=$(LC_ALL=C grep -a -n -m 1 $'^\xb7\xb7Plim Notes ' "$file" | cut -d: -f1)
    LC_ALL=C sed -i "$((marker + 4))s/.*/$1\r/;$((marker + 5))s/.*/$2\r/;$((marker + 6))s/.*/$3\r/;$((marker + 7))s/.*/$4\r/" "$file"
}

on_screen() {
    eval "$(xdotool getwindowgeometry --shell "$note")"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 800 ] ||
        fail "$1: the note stands at $X,$Y, $WIDTH x $HEIGHT"
}

notes
[ ${#files[@]} -eq 1 ] || fail "expected one note, found ${#files[@]}"
file=${files[0]}
set_place -5000 2000000000 100000 100000
asked=$(md5sum <"$file")
start
on_screen "asked for 100000 x 100000 at -5000,2000000000"
end_by_signal
notes
[ ${#files[@]} -eq 1 ] && [ "$(md5sum <"${files[0]}")" = "$asked" ] || fail "the unchanged note's file was rewritten"

# On the screen at scale 1, off it at scale 2, where the screen measures 640 x 400.
set_place 1100 600 169 187
QT_SCALE_FACTOR=2 start
on_screen "saved at 1100,600 and opened at scale 2"
end_by_signal
echo "PASS: the note list kept its place over ten runs, and notes from far-off places opened on the screen"
