#!/usr/bin/env bash
# Runs the tray probe against a real tray host on the X display xvfb-run gives us.
set -u
probe="$1"
probe_log=$(mktemp)
trayer --edge bottom --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
tray_host=$!
trap 'rm -f "$probe_log"; kill "$tray_host" 2>/dev/null; wait "$tray_host" 2>/dev/null' EXIT
# The host shows its panel only once its notification area is set up; a client that meets the
# host half-way through that can be left with a tray that is not there yet.
if ! timeout 20 xdotool search --sync --onlyvisible --name '^panel$' >/dev/null; then
    echo "tray host did not show its panel" >&2
    exit 1
fi

run_probe() {
    # No session bus: the XEmbed tray of the host above, not a status-notifier watcher elsewhere.
    env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb timeout 60 "$probe" 2> >(tee "$probe_log" >&2)
}

run_probe
status=$?
# A crash while Qt is still looking for the tray is the platform plugin racing the tray host, not
# the component under test; that start alone is tried once more. Any later crash fails the test.
if [ "$status" -ge 128 ] && ! grep -q "notification area found" "$probe_log"; then
    echo "tray probe crashed while looking for the tray (status $status); trying once more" >&2
    sleep 1
    run_probe
    status=$?
fi
exit "$status"
