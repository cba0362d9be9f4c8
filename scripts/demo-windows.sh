#!/usr/bin/env bash
# The demo of scripts/demo.sh with the Windows programs: builds them with mingw-w64 into
# build-windows/, makes the demo installation with the Windows HalvUpgr.exe and HalvXUpg.exe and
# runs the upgrade under Wine: in its window when there is a display, in the terminal otherwise.
# Extra arguments go to HalvUpgr.exe (default: /A /X).
exec "$(dirname "$0")/demo.sh" --windows "$@"
