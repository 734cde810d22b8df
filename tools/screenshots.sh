#!/usr/bin/env bash
# Draws every window the manual shows on a virtual X screen of a projector's and of a laptop's
# size (Xvfb), into build/screenshots/WIDTHxHEIGHT/, for looking at the windows as a room sees them.
# Usage: tools/screenshots.sh [PROGRAM] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/app/velmora}"
out="${2:-build/screenshots}"
for size in 1920x1080 1366x768; do
    mkdir -p "$out/$size"
    xvfb-run -a -s "-screen 0 ${size}x24" env QT_QPA_PLATFORM=xcb "$program" --manual-pictures "$out/$size"
    echo "$out/$size"
done
