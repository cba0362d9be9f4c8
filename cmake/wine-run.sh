#!/bin/sh
# Runs a Windows program under Wine: `wine-run.sh PREFIX PROGRAM [ARG...]`. PREFIX is the build's
# own throwaway Wine prefix, made with `wineboot -i` by the first run; the runs that start meanwhile
# wait for it, so parallel tests never meet a half-made prefix. Wine's debug chatter is off, so a
# test's output is the program's own.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all
if [ ! -f "$prefix/.made" ]; then
  mkdir -p "$(dirname "$prefix")"
  flock "$prefix.lock" sh -c \
    '[ -f "$WINEPREFIX/.made" ] || { wineboot -i >/dev/null 2>&1 && wineserver -w && touch "$WINEPREFIX/.made"; }'
fi
exec wine "$@"
