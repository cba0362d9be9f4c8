#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything with warnings as errors and runs every test:
# once in the release build, once more in the sanitizer build (AddressSanitizer and UBSan, where
# any report fails its test), whose fuzz targets then each get a short run on their seeds. Between
# the two, the Windows build: its unit tests and the whole upgrade under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default
ctest --preset default

scripts/test-windows.sh build build-windows

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
scripts/fuzz.sh all 20
