#!/usr/bin/env bash
# Installs what is missing, builds and runs every test under ctest (offscreen, no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh
cd "${BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
