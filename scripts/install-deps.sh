#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Plim Notes needs; with --fuzz
# also clang and its sanitizer runtime, which only scripts/fuzz.sh uses.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6svg6-dev qt6-multimedia-dev libgl-dev
    libjpeg62-turbo-dev
    qtkeychain-qt6-dev gnome-keyring dbus-daemon
    xvfb xauth x11-utils xdotool openbox trayer
    fonts-dejavu-core fonts-liberation2 fonts-urw-base35
    python3-aiosmtpd
    desktop-file-utils appstream strace libglib2.0-bin
    poppler-utils imagemagick
    libbenchmark-dev libx11-dev
)
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
