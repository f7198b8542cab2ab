#!/usr/bin/env bash
# Installs the build into a throw-away prefix, checks that every file lands where desktops and the
# program look for it, and starts the installed program on an empty user data directory.
# Usage: install_e2e.sh BUILD_DIR [--trace-assets]
# With --trace-assets the program runs under strace, and the test also requires that it opened
# its default sounds and, after F1 in the note list, its help from the installed data directory.
set -euo pipefail
build=$1
trace=${2:-}

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install failed"; }

share=$prefix/share
expected=(
    bin/plimnotes
    share/applications/plimnotes.desktop
    share/metainfo/io.github.plimnotes.PlimNotes.metainfo.xml
    share/icons/hicolor/scalable/apps/plimnotes.svg
    share/plimnotes/WAV/Drip1.wav share/plimnotes/WAV/pop.wav share/plimnotes/WAV/VRRRT.wav
    share/plimnotes/WAV/TYPING.wav share/plimnotes/WAV/ALARM.WAV
    share/plimnotes/Help/index.html share/plimnotes/Help/contexts.txt
    share/plimnotes/Help/notelist.html share/plimnotes/Help/notes.html share/plimnotes/Help/tray.html
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/plimnotes.png")
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "$file was not installed"
done
[ -x "$prefix/bin/plimnotes" ] || fail "the installed program is not executable"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/plimnotes.png
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
done

# The desktop entry starts the program by the name it was installed under and shows its icon.
desktop-file-validate "$share/applications/plimnotes.desktop" || fail "the installed desktop entry is invalid"
grep -qx "Exec=plimnotes" "$share/applications/plimnotes.desktop" || fail "the desktop entry runs something else"
grep -qx "Icon=plimnotes" "$share/applications/plimnotes.desktop" || fail "the desktop entry shows another icon"

# Start it as a first-time user would: nothing in the data or config directories, assets only
# in the prefix, found through XDG_DATA_DIRS.
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export XDG_DATA_DIRS=$share PATH=$prefix/bin:$PATH
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset PLIMNOTES_HOME QT_QPA_PLATFORM
before=$(cd "$prefix" && find . | sort)

if [ "$trace" = "--trace-assets" ]; then
    strace -f -qq -e trace=%file -o "$work/trace" plimnotes >"$work/run.log" 2>&1 &
else
    plimnotes >"$work/run.log" 2>&1 &
fi
launcher=$!

window=$(timeout 30 xdotool search --sync --name "^Plim Notes Active$" | head -n 1) ||
    { cat "$work/run.log"; fail "the note list never appeared"; }
program=$(xdotool getwindowpid "$window")

# An installed program keeps its notes in the user's data directory, never beside the binary. The
# store is made just after the note list first shows, which a slow (sanitized, traced) build may
# not have reached yet.
for _ in $(seq 1 100); do
    [ -d "$XDG_DATA_HOME/plimnotes/NoteBooks" ] && break
    sleep 0.1
done
[ -d "$XDG_DATA_HOME/plimnotes/NoteBooks" ] || fail "no NoteBooks in the user's data directory"

if [ "$trace" = "--trace-assets" ]; then
    sleep 1
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key F1
    sleep 2
fi

kill -TERM "$program"
for _ in $(seq 1 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "SIGTERM did not end the program"
wait "$launcher" || { cat "$work/run.log"; fail "the program ended with an error"; }

after=$(cd "$prefix" && find . | sort)
[ "$before" = "$after" ] || fail "the program wrote into its installation: $(diff <(echo "$before") <(echo "$after") | tail -n +2)"

if [ "$trace" = "--trace-assets" ]; then
    # A successful open or stat of the file ends its line in "= 0" or "= <fd>".
    opened() { grep -F "\"$1\"" "$work/trace" | grep -Eq '= [0-9]+$'; }
    for name in Drip1.wav pop.wav VRRRT.wav TYPING.wav; do
        opened "$share/plimnotes/WAV/$name" || fail "the program did not find its sound $name"
    done
    opened "$share/plimnotes/Help/notelist.html" || fail "F1 in the note list did not open its help page"
fi
echo "PASS: installed, started from the prefix on an empty data directory and ended on SIGTERM"
