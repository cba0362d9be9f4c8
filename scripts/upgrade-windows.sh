#!/usr/bin/env bash
# The whole upgrade with the Windows programs under Wine, against the same upgrade on Linux:
# `scripts/upgrade-windows.sh [LINUX_BUILD [WINDOWS_BUILD]]` (build/ and build-windows/ unless told
# otherwise; the first must hold mkdemo, the second HalvUpgr.exe and halvsfx.exe). Two demo
# installations with the same rows, one with the Linux programs and one with the Windows ones
# (mkdemo --windows) in a throwaway Wine prefix, both upgraded with /A /X in the terminal. The runs
# must both end with exit 0, print the same (line ends aside), log the same (times aside), leave
# every database with the same SQL dump and every other file of the installation byte for byte
# equal, the program files copied from each one's own distribution folder. Exits 0 when every check
# held; names each failed check on stderr.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=$(realpath -m "${1:-$root/build}")
windows_build=$(realpath -m "${2:-$root/build-windows}")
mkdemo=$linux_build/tools/mkdemo/mkdemo
rows=4000

for need in "$mkdemo" "$windows_build/src/app/HalvUpgr.exe" "$windows_build/tools/bin/halvsfx.exe"; do
  if [[ ! -x "$need" ]]; then
    echo "upgrade-windows: $need is missing; build it first (ninja -C $linux_build mkdemo," \
      "scripts/build-windows.sh $windows_build halvupgr halvsfx)" >&2
    exit 1
  fi
done
for tool in wine wineboot wineserver sqlite3; do
  command -v "$tool" >/dev/null || { echo "upgrade-windows: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'WINEPREFIX=$work/windows wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

failures=0
fail() {
  echo "upgrade-windows: FAILED: $*" >&2
  failures=$((failures + 1))
}

"$mkdemo" "$work/linux" --rows "$rows" >/dev/null
"$mkdemo" "$work/windows" --rows "$rows" --windows "$windows_build" >/dev/null
# Wine makes its own files of a prefix beside the demo's folders.
WINEPREFIX=$work/windows wineboot -i >/dev/null 2>&1
WINEPREFIX=$work/windows wineserver -w

linux_status=0
WINEPREFIX=$work/linux "$work/linux/drive_c/HalvUpg/HalvUpgr.exe" /A /X </dev/null >"$work/linux.out" 2>&1 ||
  linux_status=$?
windows_status=0
WINEPREFIX=$work/windows wine 'C:\HalvUpg\HalvUpgr.exe' /A /X </dev/null >"$work/windows.out" 2>&1 ||
  windows_status=$?
WINEPREFIX=$work/windows wineserver -w
[[ $linux_status -eq 0 ]] || fail "the Linux run: exit $linux_status ($(tail -3 "$work/linux.out"))"
[[ $windows_status -eq 0 ]] || fail "the Windows run: exit $windows_status ($(tail -3 "$work/windows.out"))"

cmp -s <(tr -d '\r' <"$work/linux.out") <(tr -d '\r' <"$work/windows.out") ||
  fail "the output differs: $(diff <(tr -d '\r' <"$work/linux.out") <(tr -d '\r' <"$work/windows.out") | head -5)"
# A log line begins with its time, "31.12.2026 22:20:45 ".
untimed() { sed -E 's/^[0-9.]+ [0-9:]+ //' "$1/drive_c/Upg.log"; }
cmp -s <(untimed "$work/linux") <(untimed "$work/windows") || fail "C:\\Upg.log differs"

installed=drive_c/KORVEN
listing() { (cd "$1/$installed" && find . -printf '%y %p\n' | LC_ALL=C sort); }
cmp -s <(listing "$work/linux") <(listing "$work/windows") ||
  fail "the installations hold other files: $(diff <(listing "$work/linux") <(listing "$work/windows") | head -5)"

databases=0
while IFS= read -r -d '' file; do
  relative=${file#"$work/linux/$installed/"}
  other=$work/windows/$installed/$relative
  [[ -f "$other" ]] || continue
  case "${relative,,}" in
    *.mdb)
      databases=$((databases + 1))
      cmp -s <(sqlite3 -readonly "$file" .dump) <(sqlite3 -readonly "$other" .dump) ||
        fail "$relative: the SQL dumps differ"
      ;;
    # The upgrade keeps its own programs in the installation; each run has its own system's.
    */data/upg/upg.exe) cmp -s "$other" "$work/windows/drive_c/HalvUpg/HalvUpgr.exe" || fail "$relative is not the Windows HalvUpgr.exe" ;;
    */data/upg/halvxupg.exe) cmp -s "$other" "$work/windows/drive_c/HalvUpg/HalvXUpg.exe" || fail "$relative is not the Windows HalvXUpg.exe" ;;
    *) cmp -s "$file" "$other" || fail "$relative differs" ;;
  esac
done < <(find "$work/linux/$installed" -type f -print0)
((databases >= 5)) || fail "only $databases databases compared"

if ((failures > 0)); then
  echo "upgrade-windows: $failures check(s) failed" >&2
  exit 1
fi
echo "upgrade-windows: the Windows upgrade under Wine left the same $databases databases and files as on Linux"
