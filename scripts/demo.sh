#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program, makes a demo installation of Halvora in a
# new folder and runs the upgrade on it: in a window when there is a display, in the terminal
# otherwise. Then prints what changed. Extra arguments go to HalvUpgr.exe (default: /A /X).
# With --windows first (scripts/demo-windows.sh), the demo carries the Windows programs of
# build-windows/ and runs HalvUpgr.exe under Wine, in its window or in the terminal as above.
set -euo pipefail
cd "$(dirname "$0")/.."

windows=false
if [[ "${1:-}" == --windows ]]; then
  windows=true
  shift
fi

scripts/setup.sh
cmake --preset default
cmake --build --preset default --target halvupgr mkdemo
if $windows; then
  scripts/build-windows.sh build-windows halvupgr halvsfx
fi

demo=$(mktemp -d "${TMPDIR:-/tmp}/halvora-demo-XXXXXX")
if $windows; then
  build/tools/mkdemo/mkdemo "$demo" --windows build-windows
  # The demo's folders become a Wine prefix; Wine adds its own files beside them.
  export WINEDEBUG=-all
  WINEPREFIX="$demo" wineboot -i >/dev/null 2>&1
  WINEPREFIX="$demo" wineserver -w
  upgrader=(wine 'C:\HalvUpg\HalvUpgr.exe')
  shown="wine 'C:\HalvUpg\HalvUpgr.exe'"
else
  build/tools/mkdemo/mkdemo "$demo"
  upgrader=("$demo/drive_c/HalvUpg/HalvUpgr.exe")
  shown=${upgrader[0]}
fi
echo
echo "Pred upgradom:"
build/tools/mkdemo/mkdemo --report "$demo" | tee "$demo/before.txt"

args=("$@")
((${#args[@]})) || args=(/A /X)
echo
echo "Spúšťam: WINEPREFIX=$demo $shown ${args[*]}"
set +e
WINEPREFIX="$demo" "${upgrader[@]}" "${args[@]}"
code=$?
set -e
if $windows; then
  WINEPREFIX="$demo" wineserver -k >/dev/null 2>&1 || true
fi

echo
echo "Po upgrade (návratový kód $code: 0 hotovo, 1 neprebehol, 2 zlyhal):"
build/tools/mkdemo/mkdemo --report "$demo" | tee "$demo/after.txt"
if [[ -s "$demo/drive_c/Upg.log" ]]; then
  echo
  echo "C:\\Upg.log:"
  iconv -f CP1250 -t UTF-8 "$demo/drive_c/Upg.log" || cat "$demo/drive_c/Upg.log"
fi
echo
echo "Ukážka zostáva v $demo (porovnanie: diff $demo/before.txt $demo/after.txt)."
exit "$code"
