#!/usr/bin/env bash
# Auto-hide under a window manager: the note list slides away from the screen edge it is docked at,
# leaving only a strip of one or two pixels, and comes back when the pointer touches the screen
# edge; for a list docked left and one docked right. SHOTS=dir keeps a screenshot of each stage.
set -euo pipefail
binary=$1

source "$(dirname "$0")/sandbox.sh"
start_window_manager
prefs=$XDG_CONFIG_HOME/plimnotes/Prefs.ini
screen_width=1280

shot() {
    [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/$1.png" || true
}

list_shown() {
    xdotool search --onlyvisible --name "^Plim Notes Active$" 2>/dev/null | head -n 1
}

# Waits until `$1` succeeds, for at most ten seconds.
wait_until() {
    for _ in $(seq 1 100); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

# The colours of the screen in a rectangle (width height left top), one per line.
colours() {
    import -window root -crop "$1x$2+$3+$4" "$work/crop.png"
    convert "$work/crop.png" -format "%c" histogram:info:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p' | sort -u
}

run() {
    local anchor_left=$1 edge strip_x strip_w docked_x
    if [ "$anchor_left" = 1 ]; then
        edge=0 strip_x=0 strip_w=2 docked_x=0
    else
        edge=$((screen_width - 1)) strip_x=$((screen_width - 1)) strip_w=1
    fi
    mkdir -p "$(dirname "$prefs")"
    printf '[Prefs]\nAutoHide=1\nAnchorLeft=%s\n' "$anchor_left" >"$prefs"
    "$binary" >>"$work/program.log" 2>&1 &
    program=$!
    list=$(timeout 20 xdotool search --sync --onlyvisible --name "^Plim Notes Active$" | head -n 1) ||
        fail "the note list never appeared"
    wait_for_note
    eval "$(xdotool getwindowgeometry --shell "$list")"
    local top=$Y height=$HEIGHT width=$WIDTH
    [ "$anchor_left" = 1 ] || docked_x=$((screen_width - width))
    [ "$X" = "$docked_x" ] || fail "the list starts at $X, not docked at $docked_x"

    for round in 1 2; do
        # Away from the list and from the note in the corner.
        xdotool mousemove 640 500
        wait_until '[ -z "$(list_shown)" ]' || fail "anchor $anchor_left, round $round: the list did not slide away"
        strip=""
        wait_until 'strip=$(xdotool search --onlyvisible --name "^Plim Notes edge$" 2>/dev/null | head -n 1); [ -n "$strip" ]' ||
            fail "anchor $anchor_left: no strip at the screen edge"
        # A busy machine may map the strip a moment before it stands in its place.
        wait_until 'eval "$(xdotool getwindowgeometry --shell "$strip")"; [ "$X,$Y,$WIDTH,$HEIGHT" = "$strip_x,$top,$strip_w,$height" ]' ||
            fail "anchor $anchor_left: the strip is at $X,$Y, $WIDTH x $HEIGHT, not $strip_x,$top, $strip_w x $height"
        shot "anchor$anchor_left-away$round"
        # Nothing of the list stays on the screen beside the strip (the note stands above its rows).
        local left=$((anchor_left == 1 ? strip_w : docked_x))
        [ "$(colours $((width - strip_w)) $((height - 200)) "$left" $((top + 150)))" = "#000000" ] ||
            fail "anchor $anchor_left: part of the list is still on the screen: $(colours $((width - strip_w)) $((height - 200)) "$left" $((top + 150)) | tr '\n' ' ')"

        xdotool mousemove "$edge" $((top + height / 2))
        wait_until '[ -n "$(list_shown)" ]' || fail "anchor $anchor_left, round $round: touching the screen edge did not bring the list back"
        wait_until 'eval "$(xdotool getwindowgeometry --shell "$list")"; [ "$X" = "$docked_x" ]' ||
            fail "anchor $anchor_left, round $round: the list came back to $X, not $docked_x"
        [ -z "$(xdotool search --onlyvisible --name "^Plim Notes edge$")" ] || fail "the strip stayed after the list came back"
        # The note took the keyboard when the list went away; the pointer passing by does not take it.
        [ "$(xdotool getactivewindow)" = "$note" ] || fail "anchor $anchor_left: the list took the keyboard from the note"
        shot "anchor$anchor_left-back$round"
    done
    kill -TERM "$program"
    wait "$program" || fail "the program did not end cleanly"
}

run 1
run 0
echo "PASS: the list slid off both edges leaving a strip, and came back when the pointer touched the edge"
