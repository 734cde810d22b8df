#!/usr/bin/env bash
# Installs what is missing, builds and runs every test under ctest (offscreen, no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
# The tests need no debug information and no benchmarks; both only lengthen the build.
BUILD_TYPE="${BUILD_TYPE:-Release}" CMAKE_ARGS="${CMAKE_ARGS:-} -DVELMORA_BUILD_BENCH=OFF" tools/build.sh
cd "${BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
