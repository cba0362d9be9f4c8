#!/usr/bin/env bash
# Renders the Win32 progress window mid-run into docs/window-win32.png, in the state that
# docs/window-mid-run.png shows the Qt window in (scripts/window-snapshot.sh), on a screen of the
# same size: `scripts/window-snapshot-windows.sh [WINDOWS_BUILD [OUT.png]]` (build-windows/ unless
# told otherwise). The Windows build's window_snapshot.exe shows the window under Wine on an Xvfb
# display and saves what the screen shows as a BMP; python3 writes it as PNG.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$root/build-windows}")
out=$(realpath -m "${2:-$root/docs/window-win32.png}")

if ! command -v xvfb-run >/dev/null; then
  echo "window-snapshot-windows: installing xvfb"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends xvfb xauth
fi
"$root/scripts/build-windows.sh" "$build_dir" window_snapshot

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The Linux picture's offscreen screen is 800 x 800 pixels at 96 dpi, as Wine's is.
# Wine sees the Linux root as drive Z:.
bmp="Z:${work//\//\\}\\window.bmp"
xvfb-run -a -s "-screen 0 800x800x24 -nolisten tcp" \
  "$root/cmake/wine-run.sh" "$build_dir/wine-prefix" "$build_dir/tools/window_snapshot/window_snapshot.exe" "$bmp"

python3 - "$work/window.bmp" "$out" <<'PY'
import struct, sys, zlib

bmp = open(sys.argv[1], "rb").read()
if bmp[:2] != b"BM":
    sys.exit("window-snapshot-windows: not a BMP")
offset, = struct.unpack_from("<I", bmp, 10)
width, height, planes, bits = struct.unpack_from("<iiHH", bmp, 18)
if bits != 24 or height <= 0:
    sys.exit("window-snapshot-windows: expected a 24-bit bottom-up BMP")
stride = (width * 3 + 3) & ~3
rows = []
for y in range(height - 1, -1, -1):  # BMP keeps the bottom row first, PNG the top one
    line = bmp[offset + y * stride: offset + y * stride + width * 3]
    rgb = bytearray(line)
    rgb[0::3], rgb[2::3] = line[2::3], line[0::3]  # BGR to RGB
    rows.append(b"\0" + bytes(rgb))  # filter type 0 for each row

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
open(sys.argv[2], "wb").write(png)
print(f"saved {sys.argv[2]} ({width}x{height})")
PY
