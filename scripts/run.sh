#!/usr/bin/env bash
# Installs what is missing, builds Plim Notes and starts it on its default data directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec "${PLIM_BUILD_DIR:-build}/src/app/plimnotes"
