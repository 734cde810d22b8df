#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Extra arguments go to the program
# (for instance --data-dir DIR, or a project file path).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh
exec "${BUILD_DIR:-build}/app/velmora" "$@"
