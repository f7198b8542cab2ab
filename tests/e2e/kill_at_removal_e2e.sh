#!/usr/bin/env bash
# A save writes the note under a new file name and only then removes the old file. This kills the
# real program (SIGKILL, injected by strace) exactly when it removes the old file, then starts it
# again: the note must come back once, holding the new text, not as two notes.
#
# Usage: kill_at_removal_e2e.sh PLIMNOTES PLIMNOTES_TOOL
set -euo pipefail
binary=$1
tool=$2

work=$(mktemp -d)
trap 'kill -KILL $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export PLIMNOTES_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
book="$PLIMNOTES_HOME/NoteBooks/Some notes"

fail() {
    echo "FAIL: $*"
    exit 1
}

wait_for_note() {
    for _ in $(seq 1 200); do
        xdotool search --onlyvisible --name "^<no title>$" >"$work/windows" 2>/dev/null && return
        sleep 0.1
    done
    fail "the note never appeared"
}

notes() {
    shopt -s nullglob
    files=("$book"/*.PN2)
    shopt -u nullglob
}

# A first run makes the note and saves it on a clean stop.
"$binary" >"$work/program.log" 2>&1 &
pid=$!
wait_for_note
kill -TERM "$pid"
wait "$pid" || fail "the first run did not end cleanly"
notes
[ ${#files[@]} -eq 1 ] || fail "expected one note file after the first run, found ${#files[@]}"
old=${files[0]}

# The next save has a later time in its name; the removal of the old file is where the kill comes.
sleep 1.1
strace -f -qq -o /dev/null -P "$old" -e trace=unlink,unlinkat -e inject=unlink,unlinkat:signal=KILL \
    "$binary" >>"$work/program.log" 2>&1 &
pid=$!
wait_for_note
note=$(head -n 1 "$work/windows")
eval "$(xdotool getwindowgeometry --shell "$note")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
xdotool key ctrl+End
xdotool type --delay 10 "saved text"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the autosave never removed the old file"
wait "$pid" 2>/dev/null || true

notes
echo "note files after the kill: ${#files[@]}"
for file in "${files[@]}"; do
    "$tool" convert "$file" "$work/text.txt" >/dev/null || fail "the tool cannot read $(basename "$file")"
    echo "  $(basename "$file"): \"$(tr -d '\r\n' <"$work/text.txt")\""
done

"$binary" >>"$work/program.log" 2>&1 &
pid=$!
wait_for_note
sleep 1
count=$(xdotool search --onlyvisible --name "^<no title>$" | wc -l)
kill -TERM "$pid"
wait "$pid" || true
[ "$count" -eq 1 ] || fail "the note came back $count times after a kill between writing and removing its files"
echo "PASS: the note came back once"
