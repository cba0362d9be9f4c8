#!/usr/bin/env bash
# Renders the progress window mid-run into docs/window-mid-run.png (shown in the README).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default --target window_snapshot
build/tools/window_snapshot/window_snapshot docs/window-mid-run.png
