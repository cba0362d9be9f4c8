#!/usr/bin/env bash
# The whole upgrade with the Windows programs under Wine, against the same upgrade on Linux:
# `scripts/upgrade-windows.sh [--window] [LINUX_BUILD [WINDOWS_BUILD]]` (build/ and build-windows/
# unless told otherwise; the first must hold mkdemo, the second HalvUpgr.exe, halvsfx.exe and, for
# --window, the tests' answer_boxes.exe). Two demo installations with the same rows, one with the
# Linux programs and one with the Windows ones (mkdemo --windows) in a throwaway Wine prefix, both
# upgraded with /A /X in the terminal. With --window the Windows HalvUpgr.exe runs without switches,
# as a user starts it, and shows its window on an Xvfb display of its own; answer_boxes plays the
# user, pressing the default button of each message box. The runs must both end with exit 0, print
# the same (line ends aside; in the window, the question and the success message), log the same
# (times aside), leave every database with the same SQL dump and every other file of the
# installation byte for byte equal, the program files copied from each one's own distribution
# folder. Exits 0 when every check held; names each failed check on stderr.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
window=false
if [[ "${1:-}" == --window ]]; then
  window=true
  shift
fi
linux_build=$(realpath -m "${1:-$root/build}")
windows_build=$(realpath -m "${2:-$root/build-windows}")
mkdemo=$linux_build/tools/mkdemo/mkdemo
answer_boxes=$windows_build/tests/ui_win32/answer_boxes.exe
rows=4000

needed=("$mkdemo" "$windows_build/src/app/HalvUpgr.exe" "$windows_build/tools/bin/halvsfx.exe")
tools=(wine wineboot wineserver sqlite3)
if $window; then
  needed+=("$answer_boxes")
  tools+=(Xvfb)
fi
for need in "${needed[@]}"; do
  if [[ ! -x "$need" ]]; then
    echo "upgrade-windows: $need is missing; build it first (ninja -C $linux_build mkdemo," \
      "scripts/build-windows.sh $windows_build halvupgr halvsfx answer_boxes)" >&2
    exit 1
  fi
done
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "upgrade-windows: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  WINEPREFIX=$work/windows wineserver -k >/dev/null 2>&1 || true
  [[ -z "$xvfb" ]] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEDEBUG=-all
# Without a display the Windows program talks through the terminal.
unset DISPLAY WAYLAND_DISPLAY HALV_UI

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
[[ $linux_status -eq 0 ]] || fail "the Linux run: exit $linux_status ($(tail -3 "$work/linux.out"))"

if $window; then
  # A display of its own: Xvfb picks a free number and writes it to the descriptor.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  [[ -s "$work/display" ]] || { echo "upgrade-windows: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(cat "$work/display")
  cp "$answer_boxes" "$work/windows/drive_c/answer_boxes.exe"
  WINEPREFIX=$work/windows wine 'C:\answer_boxes.exe' 300 >"$work/boxes.out" 2>&1 &
  answerer=$!
fi
# In the window the program runs as a user starts it, without switches: it asks whether to upgrade
# and shows the installation it found for ten seconds; the same upgrade follows.
switches=(/A /X)
! $window || switches=()
windows_status=0
WINEPREFIX=$work/windows wine 'C:\HalvUpg\HalvUpgr.exe' "${switches[@]}" </dev/null >"$work/windows.out" 2>&1 ||
  windows_status=$?
if $window; then
  answerer_status=0
  wait "$answerer" || answerer_status=$?
  [[ $answerer_status -eq 0 ]] || fail "answer_boxes: exit $answerer_status ($(tail -3 "$work/boxes.out"))"
  for message in "Chcete upgradovať Halvoru na verziu 3.0.6?" "Upgrade produktu Halvora prebehol úspešne."; do
    grep -qF "| $message |" "$work/boxes.out" || fail "the window run did not show '$message': $(head -5 "$work/boxes.out")"
  done
fi
WINEPREFIX=$work/windows wineserver -w
[[ $windows_status -eq 0 ]] || fail "the Windows run: exit $windows_status ($(tail -3 "$work/windows.out"))"

if ! $window; then
  cmp -s <(tr -d '\r' <"$work/linux.out") <(tr -d '\r' <"$work/windows.out") ||
    fail "the output differs: $(diff <(tr -d '\r' <"$work/linux.out") <(tr -d '\r' <"$work/windows.out") | head -5)"
fi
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
mode=terminal
! $window || mode="window ($(wc -l <"$work/boxes.out") message box(es))"
echo "upgrade-windows: the Windows upgrade under Wine in the $mode left the same $databases databases and files as on Linux"
