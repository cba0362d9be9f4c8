#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program, makes a demo installation of Halvora in a
# new folder and runs the upgrade on it: in a window when there is a display, in the terminal
# otherwise. Then prints what changed. Extra arguments go to HalvUpgr.exe (default: /A /X).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default --target halvupgr mkdemo

demo=$(mktemp -d "${TMPDIR:-/tmp}/halvora-demo-XXXXXX")
build/tools/mkdemo/mkdemo "$demo"
echo
echo "Pred upgradom:"
build/tools/mkdemo/mkdemo --report "$demo" | tee "$demo/before.txt"

args=("$@")
((${#args[@]})) || args=(/A /X)
echo
echo "Spúšťam: WINEPREFIX=$demo $demo/drive_c/HalvUpg/HalvUpgr.exe ${args[*]}"
set +e
WINEPREFIX="$demo" "$demo/drive_c/HalvUpg/HalvUpgr.exe" "${args[@]}"
code=$?
set -e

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
