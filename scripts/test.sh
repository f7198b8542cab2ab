#!/usr/bin/env bash
# Installs what is missing, builds Plim Notes and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd "${PLIM_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
