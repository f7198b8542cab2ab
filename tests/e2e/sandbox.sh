# Sourced by the end-to-end scripts. Gives the real program a throw-away program directory,
# settings and runtime directory, and ends every process the script started when it exits.
# Scripts that read note files set `tool` to plimnotes-tool first. PLIM_KEEP_WORK=DIR keeps a copy of
# each run's directory (program log, store, settings) in DIR, for a failure that is hard to repeat.

work=$(mktemp -d)
cleanup() {
    local job
    for job in $(jobs -p); do
        # What a job started itself, such as the program under strace, goes first.
        pkill -KILL -P "$job" 2>/dev/null || true
        kill -KILL "$job" 2>/dev/null || true
    done
    [ -n "${PLIM_KEEP_WORK:-}" ] && cp -r "$work" "$PLIM_KEEP_WORK/$(basename "$0")-$$" 2>/dev/null; rm -rf "$work"
}
trap cleanup EXIT
export PLIMNOTES_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
book="$PLIMNOTES_HOME/NoteBooks/Some notes"

fail() {
    echo "FAIL: $*"
    exit 1
}

# Starts openbox and waits until it manages the screen, as a desktop session would have it.
start_window_manager() {
    openbox >"$work/openbox.log" 2>&1 &
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return
        sleep 0.1
    done
    fail "openbox did not start on $DISPLAY: $(cat "$work/openbox.log")"
}

# Waits for the untitled note's window and leaves its id in `note`.
wait_for_note() {
    note=""
    for _ in $(seq 1 200); do
        note=$(xdotool search --onlyvisible --name "^<no title>$" 2>/dev/null | head -n 1) || true
        [ -n "$note" ] && return
        sleep 0.1
    done
    fail "${1:-the note never appeared}"
}

# Clicks into the note's body and types at its end, which starts the autosave a few seconds later.
type_into_note() {
    eval "$(xdotool getwindowgeometry --shell "$note")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    xdotool key ctrl+End
    xdotool type --delay 10 "$1"
}

# The open note files of the book, in `files`.
notes() {
    shopt -s nullglob
    files=("$book"/*.PN2)
    shopt -u nullglob
}

# The note's text as the tool reads it, without the paragraph end the body always has.
note_text() {
    "$tool" convert "$1" "$work/text.txt" >/dev/null 2>"$work/tool.log" ||
        fail "the tool cannot read $1: $(cat "$work/tool.log")"
    tr -d '\r\n' <"$work/text.txt"
}
