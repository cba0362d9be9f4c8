#!/usr/bin/env bash
# The Windows side of the test command: `scripts/test-windows.sh [LINUX_BUILD [WINDOWS_BUILD]]`
# (build/ and build-windows/ unless told otherwise; the Linux build must be built already). Builds
# the Windows programs and unit tests with mingw-w64, runs the unit tests under Wine (the window
# tests on an Xvfb display), then the Windows self-extractor's checks and the whole upgrade under
# Wine, in the terminal and in the window, against the Linux run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=$(realpath -m "${1:-$root/build}")
windows_build=$(realpath -m "${2:-$root/build-windows}")

"$root/scripts/build-windows.sh" "$windows_build"
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  ctest --test-dir "$windows_build" --output-on-failure --no-tests=error -j 8
"$root/scripts/sfx-windows.sh" "$linux_build" "$windows_build"
"$root/scripts/upgrade-windows.sh" "$linux_build" "$windows_build"
"$root/scripts/upgrade-windows.sh" --window "$linux_build" "$windows_build"
