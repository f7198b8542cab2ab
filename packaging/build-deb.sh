#!/usr/bin/env bash
# Builds the Debian package from ./build (or $PLIM_BUILD_DIR) and checks what it holds and that
# its dependencies resolve on this system. The .deb is left in the build directory.
# With --try-install (as root, on a Debian 12 machine you may change) it also installs the
# package, starts the program from its desktop entry under Xvfb, ends it and removes the package.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PLIM_BUILD_DIR:-build}
scripts/build.sh
(cd "$build_dir" && cpack -G DEB >cpack.log) || { cat "$build_dir/cpack.log"; exit 1; }
deb=$(ls -t "$build_dir"/plimnotes_*.deb | head -n 1)

fail() { echo "FAIL: $*"; exit 1; }
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/plimnotes ./usr/share/applications/plimnotes.desktop \
    ./usr/share/metainfo/io.github.plimnotes.PlimNotes.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/plimnotes.svg ./usr/share/icons/hicolor/48x48/apps/plimnotes.png \
    ./usr/share/plimnotes/WAV/ALARM.WAV ./usr/share/plimnotes/Help/index.html; do
    grep -q " $path\$" <<<"$contents" || fail "$path is not in the package"
done
dpkg-deb --field "$deb" Package Version Depends
# Resolves the dependencies against the configured archive without installing anything.
apt-get install --simulate "./$deb" >"$build_dir/apt-simulate.log" 2>&1 || { cat "$build_dir/apt-simulate.log"; fail "the dependencies do not resolve"; }
echo "built $deb"

[ "${1:-}" = "--try-install" ] || exit 0
apt-get install -y -qq "./$deb" >/dev/null
trap 'apt-get remove -y -qq plimnotes >/dev/null' EXIT
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -euo pipefail
    work=$(mktemp -d)
    export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    unset PLIMNOTES_HOME QT_QPA_PLATFORM
    gio launch /usr/share/applications/plimnotes.desktop
    window=$(timeout 30 xdotool search --sync --name "^Plim Notes Active$" | head -n 1)
    program=$(xdotool getwindowpid "$window")
    [ "$(readlink "/proc/$program/exe")" = /usr/bin/plimnotes ]
    [ -d "$XDG_DATA_HOME/plimnotes/NoteBooks" ]
    kill -TERM "$program"
    for _ in $(seq 1 100); do kill -0 "$program" 2>/dev/null || exit 0; sleep 0.1; done
    exit 1' || fail "the installed package did not start from its desktop entry and end on SIGTERM"
echo "installed, started from the application menu entry, ended and removed"
