#!/usr/bin/env bash
# Runs the Windows self-extractor under Wine: `scripts/sfx-windows.sh [LINUX_BUILD [WINDOWS_BUILD]]`
# (build/ and build-windows/ unless told otherwise; both must hold their halvpack and halvsfx).
# In a throwaway WINEPREFIX it packs a payload with halvpack --windows and checks that
# HalvXUpg.exe unpacks it over an older one, and that it refuses, writing nothing, a payload with
# one byte changed, one whose data do not match their CRC-32 and one with a name outside the
# target. Exits 0 when every check held; names each failed check on stderr.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=$(realpath -m "${1:-$root/build}")
windows_build=$(realpath -m "${2:-$root/build-windows}")
halvpack=$linux_build/tools/bin/halvpack
extractor=$windows_build/tools/bin/halvsfx.exe

for need in "$halvpack" "$extractor"; do
  if [[ ! -x "$need" ]]; then
    echo "sfx-windows: $need is missing; build it first (ninja -C $linux_build halvpack," \
      "scripts/build-windows.sh $windows_build halvsfx)" >&2
    exit 1
  fi
done
for tool in wine wineboot python3; do
  command -v "$tool" >/dev/null || { echo "sfx-windows: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all
wineboot -i >/dev/null 2>&1
wineserver -w
drive_c=$WINEPREFIX/drive_c

failures=0
fail() {
  echo "sfx-windows: FAILED: $*" >&2
  failures=$((failures + 1))
}

# Runs the extractor; its exit code in $status, its output in $work/out and $work/err.
extract() {
  status=0
  wine "$@" >"$work/out" 2>"$work/err" || status=$?
  tr -d '\r' <"$work/out" >"$work/out.txt"
  tr -d '\r' <"$work/err" >"$work/err.txt"
}

# Expects the extractor to have refused with `code` and a message holding `text`, writing nothing.
expect_refused() {
  local label=$1 code=$2 text=$3 target=$4
  [[ $status -eq $code ]] || fail "$label: exit $status, not $code ($(cat "$work/err.txt"))"
  grep -qF -- "$text" "$work/err.txt" || fail "$label: no '$text' in: $(cat "$work/err.txt")"
  [[ ! -e "$target" ]] || fail "$label: the target folder was made"
  [[ -z "$(find "$drive_c" -name 'Zlý.txt' -print -quit)" ]] || fail "$label: Zlý.txt was written"
}

# The payload, and an older one in the target that it replaces.
payload=$work/payload
mkdir -p "$payload/Šablóny" "$payload/Dáta/Prázdny"
printf '[Upg]\r\nVerzia=2\r\n' >"$payload/Upg.ini"
printf '{\\rtf1 Faktúra}' >"$payload/Šablóny/Faktúra.rtf"
head -c 300000 /dev/urandom >"$payload/Dáta/Obce.mdb"
mkdir -p "$drive_c/KORVEN/Upg/DÁTA"
printf 'starý' >"$drive_c/KORVEN/Upg/Upg.ini"
printf 'stará' >"$drive_c/KORVEN/Upg/DÁTA/Obce.mdb"

"$halvpack" "$payload" -o "$drive_c/HalvXUpg.exe" --windows "$extractor"
extract 'C:\HalvXUpg.exe' '/dir=C:\KORVEN\Upg'
[[ $status -eq 0 ]] || fail "unpacking: exit $status ($(cat "$work/err.txt"))"
cmp -s "$payload/Upg.ini" "$drive_c/KORVEN/Upg/Upg.ini" || fail "unpacking: Upg.ini differs"
cmp -s "$payload/Šablóny/Faktúra.rtf" "$drive_c/KORVEN/Upg/Šablóny/Faktúra.rtf" || fail "unpacking: Faktúra.rtf differs"
cmp -s "$payload/Dáta/Obce.mdb" "$drive_c/KORVEN/Upg/DÁTA/Obce.mdb" || fail "unpacking: Obce.mdb not in the existing DÁTA"
[[ -d "$drive_c/KORVEN/Upg/DÁTA/Prázdny" ]] || fail "unpacking: the empty folder is missing"
[[ -z "$(find "$drive_c/KORVEN/Upg" -name '.halvsfx-*' -print -quit)" ]] || fail "unpacking: a temporary file is left"
[[ $(grep -c '^Rozbaľujem C:\\KORVEN\\Upg\\' "$work/out.txt") -eq 3 ]] || fail "unpacking: output $(cat "$work/out.txt")"

# One byte of the archive changed: the SHA-256 of the trailer no longer matches.
python3 - "$drive_c/HalvXUpg.exe" "$drive_c/Zmenený.exe" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
offset, size = struct.unpack_from('<QQ', data, len(data) - 48)
data[offset + size // 2] ^= 0x20
open(sys.argv[2], 'wb').write(data)
PY
extract 'C:\Zmenený.exe' '/dir=C:\KORVEN\Upg2' /silent
expect_refused "a changed byte" 2 "kontrolný súčet SHA-256 archívu nesedí" "$drive_c/KORVEN/Upg2"

# Payloads that halvpack would never write, with a trailer that vouches for them.
craft() {
  python3 - "$extractor" "$1" "$2" <<'PY'
import hashlib, io, struct, sys, zipfile
extractor, out, case = sys.argv[1:]
zip_bytes = io.BytesIO()
with zipfile.ZipFile(zip_bytes, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('Dobrý.txt', 'dobrý')
    z.writestr('../Zlý.txt' if case == 'outside' else 'Zlý.txt', 'zlý' * 100)
data = bytearray(zip_bytes.getvalue())
if case == 'crc':
    central = data.rfind(b'PK\x01\x02')
    data[central + 16] ^= 0x5A
base = open(extractor, 'rb').read()
trailer = b'HALVSFX1' + struct.pack('<QQ', len(base), len(data)) + hashlib.sha256(data).digest()
open(out, 'wb').write(base + data + trailer)
PY
}
craft "$drive_c/Mimo.exe" outside
extract 'C:\Mimo.exe' '/dir=C:\KORVEN\Upg3' /silent
expect_refused "a name outside the target" 3 "Archív obsahuje nebezpečnú položku '../Zlý.txt'" "$drive_c/KORVEN/Upg3"
craft "$drive_c/Crc.exe" crc
extract 'C:\Crc.exe' '/dir=C:\KORVEN\Upg4' /silent
expect_refused "a wrong CRC-32" 2 "položka 'Zlý.txt' sa nedá rozbaliť" "$drive_c/KORVEN/Upg4"

extract 'C:\HalvXUpg.exe' '/nie'
[[ $status -eq 1 ]] || fail "bad arguments: exit $status"

if ((failures > 0)); then
  echo "sfx-windows: $failures check(s) failed" >&2
  exit 1
fi
echo "sfx-windows: every check passed"
