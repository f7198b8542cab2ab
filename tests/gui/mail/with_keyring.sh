#!/bin/sh
# Runs a command in a D-Bus session of its own, with GNOME Keyring's secret service running and
# its login keyring unlocked, all in a throw-away home directory.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c 'printf "keyring password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null &&
    "$@"' sh "$@"
