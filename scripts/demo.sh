#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program and runs the upgrade on the demo installation.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default --target halvupgr

# The demo installation builder and the upgrade driver are not built yet: run what exists, so
# the command shows honestly how far the program is.
set +e
build/src/app/HalvUpgr.exe "$@"
code=$?
set -e
echo "demo: HalvUpgr.exe ended with exit code $code"
