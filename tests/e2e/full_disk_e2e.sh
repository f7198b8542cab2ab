#!/usr/bin/env bash
# The real program on a small file system that fills up while a note is open: its autosave must
# fail without touching the note's file, tell the user once, and SIGTERM must leave the file
# exactly as it was. Once there is room again, the next start saves normally.
#
# Usage: full_disk_e2e.sh PLIMNOTES PLIMNOTES_TOOL
set -euo pipefail
binary=$1
tool=$2

source "$(dirname "$0")/sandbox.sh"

mkdir -p "$PLIMNOTES_HOME"
if ! mount -t tmpfs -o size=256k tmpfs "$PLIMNOTES_HOME" 2>/dev/null; then
    echo "SKIP: mount is not allowed here, so a small file system cannot be made"
    exit 77
fi
finish() {
    local job
    for job in $(jobs -p); do kill -KILL "$job" 2>/dev/null || true; done
    wait 2>/dev/null || true
    umount "$PLIMNOTES_HOME" 2>/dev/null || true
    cleanup
}
trap finish EXIT

# Waits until the only note file holds exactly `$1`.
wait_for_saved_text() {
    for _ in $(seq 1 100); do
        notes
        if [ ${#files[@]} -eq 1 ] && [ "$(note_text "${files[0]}")" = "$1" ]; then
            return
        fi
        sleep 0.1
    done
    fail "the note was never saved with \"$1\""
}

"$binary" >"$work/program.log" 2>&1 &
pid=$!
wait_for_note
type_into_note "precious original"
wait_for_saved_text "precious original"
original=$(cat "${files[0]}" | od -An -tx1 | tr -d ' \n')

# Nothing can be written any more.
dd if=/dev/zero of="$PLIMNOTES_HOME/filler" bs=4k >/dev/null 2>&1 || true
type_into_note " and more"
message=$(timeout 20 xdotool search --sync --name "^Notes not saved$" | head -n 1) ||
    fail "the failed autosave was not reported"
notes
[ ${#files[@]} -eq 1 ] || fail "the failed save left ${#files[@]} note files"
[ "$(od -An -tx1 <"${files[0]}" | tr -d ' \n')" = "$original" ] || fail "the failed autosave changed the note's file"
ls -A "$book" | grep -qv '\.PN2$' && fail "the failed save left $(ls -A "$book" | grep -v '\.PN2$')"

# Told once: the message goes, a later autosave that fails again does not bring it back.
xdotool windowactivate --sync "$message" key Return 2>/dev/null || xdotool key Return
for _ in $(seq 1 50); do
    xdotool search --name "^Notes not saved$" >/dev/null 2>&1 || break
    sleep 0.1
done
type_into_note "!"
sleep 4
[ "$(xdotool search --onlyvisible --name "^Notes not saved$" 2>/dev/null | wc -l)" -eq 0 ] ||
    fail "the same failure was reported twice"

kill -TERM "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "SIGTERM did not end the program"
notes
[ ${#files[@]} -eq 1 ] || fail "SIGTERM on a full disk left ${#files[@]} note files"
[ "$(od -An -tx1 <"${files[0]}" | tr -d ' \n')" = "$original" ] || fail "SIGTERM on a full disk changed the note's file"

# With room again the note comes back as it was and saves once more.
rm -f "$PLIMNOTES_HOME/filler"
"$binary" >>"$work/program.log" 2>&1 &
pid=$!
wait_for_note
type_into_note " again"
wait_for_saved_text "precious original again"
kill -TERM "$pid"
wait "$pid" || fail "the program did not end cleanly"
echo "PASS: a full disk kept the note's file whole through autosave and SIGTERM"
