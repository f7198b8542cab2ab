#!/usr/bin/env bash
# A save replaces the note's file whole through a temporary file renamed over it; a retitled note's
# old file first moves to its new name. This kills the real program (SIGKILL) inside a save, at the
# moments strace can hold it at, and starts it again each time: the note must come back once, with
# its old or its new text, and nothing may be left beside it.
#   1. on entry to the rename of the complete new text over the note's file: the next start puts
#      that newer text in place;
#   2. just after a note's file has moved to a new name, before the new text is written there.
#
# Usage: kill_mid_save_e2e.sh PLIMNOTES PLIMNOTES_TOOL
set -euo pipefail
binary=$1
tool=$2

# Some containers forbid tracing; the kill points cannot be reached there.
if ! strace -f -qq -o /dev/null true 2>/dev/null; then
    echo "SKIP: strace cannot trace processes here"
    exit 77
fi

source "$(dirname "$0")/sandbox.sh"

# After a kill: exactly one note file, holding the text from before or the text typed since, and
# one note window at the next start.
expect_one_note() {
    local before=$1 typed=$2
    notes
    [ ${#files[@]} -eq 1 ] || fail "$3: ${#files[@]} note files after the kill"
    local after
    after=$(note_text "${files[0]}")
    [ "$after" = "$before" ] || [ "$after" = "$before$typed" ] || fail "$3: the note holds \"$after\""
    echo "$3: one file, \"$after\""
    "$binary" >>"$work/program.log" 2>&1 &
    pid=$!
    wait_for_note "$3: the note did not come back"
    sleep 1
    count=$(xdotool search --onlyvisible --name "^<no title>$" | wc -l)
    kill -TERM "$pid"
    wait "$pid" || true
    [ "$count" -eq 1 ] || fail "$3: the note came back $count times"
    notes
    old=${files[0]}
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

# 1. The complete new text waits beside the note's file when the kill comes.
before=$(note_text "$old")
# strace -P sees only a rename's first path, the temporary file's here, whose name is not known.
# Once the note shows, the program renames nothing but while it saves a note: strace attaches then.
"$binary" >>"$work/program.log" 2>&1 &
pid=$!
wait_for_note
strace -qq -o /dev/null -p "$pid" -e trace=rename -e inject=rename:signal=KILL &
tracer=$!
for _ in $(seq 1 50); do
    grep -q "^TracerPid:[[:space:]]*[1-9]" "/proc/$pid/status" 2>/dev/null && break
    sleep 0.1
done
type_into_note "first words"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the autosave never renamed its new text over the note's file"
wait "$tracer" 2>/dev/null || true
expect_one_note "$before" "first words" "killed before the rename"
leftover=$(ls -A "$book" | grep -v '\.PN2$' || true)
[ -z "$leftover" ] || fail "the next start left $leftover beside the note"
[ "$(note_text "$old")" = "$before""first words" ] || fail "the newer text was not put in place: \"$(note_text "$old")\""

# A file name that is not the program's own (as an imported or older file may have) is replaced
# by one made from the title at the next save: a move.
mv "$old" "$book/odd.PN2"
old=$book/odd.PN2

# 2. strace holds the program for five seconds after the move; the kill comes in that time.
before=$(note_text "$old")
strace -f -qq -o /dev/null -P "$old" -e inject=rename,renameat,renameat2:delay_exit=5000000 \
    "$binary" >>"$work/program.log" 2>&1 &
tracer=$!
wait_for_note
type_into_note "more words"
for _ in $(seq 1 100); do
    [ -e "$old" ] || break
    sleep 0.1
done
[ -e "$old" ] && fail "the autosave never moved the note's file"
pkill -KILL -P "$tracer" || fail "the program was not running when its file moved"
wait "$tracer" 2>/dev/null || true
expect_one_note "$before" "more words" "killed after the move"
echo "PASS: the note came back once after every kill"
