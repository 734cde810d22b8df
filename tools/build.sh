#!/usr/bin/env bash
# Configures and builds (Ninja, CMake) into BUILD_DIR, build/ by default.
# CMAKE_ARGS adds configure options (CI: -DVELMORA_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BUILD_DIR:-build}"
# A compiler cache, where the machine has one, makes rebuilds of unchanged files free.
launcher=()
if command -v ccache >/dev/null && [[ "${CMAKE_ARGS:-}" != *COMPILER_LAUNCHER* ]]; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_ARGS:-} "${launcher[@]}" >/dev/null
cmake --build "$dir"
