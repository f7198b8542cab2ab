#!/usr/bin/env bash
# Renders the committed PNG icons from plimnotes.svg (needs rsvg-convert from librsvg2-bin).
# Run it again after changing the SVG and commit the PNGs it writes.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" plimnotes.svg -o "png/plimnotes-$size.png"
done
