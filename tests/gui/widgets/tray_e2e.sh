#!/usr/bin/env bash
# Runs the tray probe against a real tray host on the X display xvfb-run gives us.
set -u
probe="$1"
trayer --edge bottom --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
tray_host=$!
trap 'kill "$tray_host" 2>/dev/null; wait "$tray_host" 2>/dev/null' EXIT
# No session bus: the XEmbed tray of the host above, not a status-notifier watcher elsewhere.
env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb timeout 60 "$probe"
