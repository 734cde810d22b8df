#!/usr/bin/env bash
# Runs clang-tidy-14 with the committed .clang-tidy over the program's own sources, as the build
# compiles them (build/compile_commands.json; tools/build.sh writes it). Files may be named to
# check only those: tools/tidy.sh engine/DrawCycle.cpp ui/MainWindow.cpp
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
    echo "No $BUILD_DIR/compile_commands.json: run tools/build.sh first." >&2
    exit 2
fi
if [ $# -gt 0 ]; then
    files=("$@")
else
    # The generated sources (moc, resources) are Qt's, not ours.
    mapfile -t files < <(git ls-files '*.cpp' | grep -E '^(engine|formats|online|server|platform|ui|app)/')
fi
jobs="${TIDY_JOBS:-$(nproc)}"
printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 4 clang-tidy-14 -p "$BUILD_DIR" --quiet
