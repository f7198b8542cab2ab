#!/usr/bin/env bash
# A second start on the program directory, however it reaches it (a symbolic link, another HOME),
# hands over to the running copy, whose note list comes back even from minimised; the tool does
# not import under it either. A copy killed with SIGKILL leaves a lock file and a socket file that
# keep neither the tool nor the next start from working.
set -euo pipefail
binary=$1
tool=$2

source "$(dirname "$0")/sandbox.sh"
# The socket files in a place of their own, to see what a killed copy leaves.
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR" "$work/otherhome"
ln -s "$PLIMNOTES_HOME" "$work/link"
mkdir -p "$PLIMNOTES_HOME"

# Minimising needs a window manager.
openbox >"$work/openbox.log" 2>&1 &
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "openbox did not start"

# The window state the window manager keeps on the window: Normal or Iconic.
window_state() {
    xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'
}
wait_for_state() {
    for _ in $(seq 1 100); do
        [ "$(window_state "$1")" = "$2" ] && return
        sleep 0.1
    done
    fail "$3 (window state: $(window_state "$1"))"
}

"$binary" >"$work/first.log" 2>&1 &
first=$!
list=$(timeout 20 xdotool search --sync --onlyvisible --name "^Plim Notes Active$" | head -n 1) ||
    fail "the note list never appeared"
wait_for_state "$list" Normal "the note list was never shown"

xdotool windowminimize "$list"
wait_for_state "$list" Iconic "the note list could not be minimised"

# A second start through a link to the directory and with another HOME.
HOME=$work/otherhome PLIMNOTES_HOME=$work/link timeout 20 "$binary" >"$work/second.log" 2>&1 ||
    fail "the second copy did not end by itself"
kill -0 "$first" 2>/dev/null || fail "the first copy ended when the second started"
wait_for_state "$list" Normal "the second start did not bring back the minimised note list"
xdotool search --onlyvisible --name "^Plim Notes Active$" | grep -qx "$list" || fail "the note list is not visible"
for _ in $(seq 1 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$list" ] && break
    sleep 0.1
done
[ "$(xdotool getactivewindow 2>/dev/null)" = "$list" ] || fail "the note list came back but is not the active window"

# Nor does the tool import under the running copy, reached the same way.
printf 'hello' >"$work/a.txt"
if HOME=$work/otherhome PLIMNOTES_HOME=$work/link "$tool" import "$work/a.txt" --book Imported \
    >"$work/import.log" 2>&1; then
    fail "the tool imported into the store of the running copy"
fi
grep -q "Plim Notes is running" "$work/import.log" || fail "the tool said: $(cat "$work/import.log")"
[ ! -d "$PLIMNOTES_HOME/NoteBooks/Imported" ] || fail "the refused import left a book"

# SIGKILL leaves the lock file and the socket file behind.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
[ -e "$PLIMNOTES_HOME/.plimnotes.lock" ] || fail "the killed copy left no lock file (nothing tested)"
[ -n "$(find "$TMPDIR" -type s -name 'plimnotes-*')" ] || fail "the killed copy left no socket file (nothing tested)"

"$tool" import "$work/a.txt" --book Imported >"$work/import.log" 2>&1 ||
    fail "the tool took the killed copy for a running one: $(cat "$work/import.log")"

"$binary" >"$work/third.log" 2>&1 &
third=$!
timeout 20 xdotool search --sync --onlyvisible --name "^Plim Notes Active$" >/dev/null ||
    fail "no copy started after the killed one"
kill -TERM "$third"
wait "$third" || fail "the new copy did not end cleanly"
echo "PASS: a second start through a link and another HOME restored the minimised note list; the tool kept out; a killed copy stopped nothing"
