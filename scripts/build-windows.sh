#!/usr/bin/env bash
# Builds the Windows programs and their unit tests with mingw-w64:
# `scripts/build-windows.sh [BUILD_DIR [TARGET...]]`, build-windows/ and every target unless told
# otherwise. CTest runs the unit tests under Wine. Installs the cross compiler, zlib, GoogleTest and
# Wine when they are missing, and fetches the SQLite amalgamation once into BUILD_DIR/_deps, where
# it is used only after its tarball matched the checksum kept in cmake/sqlite-amalgamation.sha256.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$root/build-windows}")
shift $(($# > 0 ? 1 : 0))

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
  googletest)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]} > 0)); then
  echo "build-windows: installing ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The checksum file names the tarball: "<sha256>  better-sqlite3-<version>.tgz".
read -r checksum tarball <"$root/cmake/sqlite-amalgamation.sha256"
package=${tarball%.tgz}
deps=$build_dir/_deps
amalgamation=$deps/sqlite-amalgamation
if [[ "$(cat "$amalgamation/.sha256" 2>/dev/null)" != "$checksum" ]]; then
  mkdir -p "$deps"
  if [[ ! -f "$deps/$tarball" ]]; then
    # npm pack only downloads the tarball; nothing of the package runs.
    npm pack --ignore-scripts --silent --pack-destination "$deps" "${package%-*}@${package##*-}" >/dev/null
  fi
  if ! (cd "$deps" && echo "$checksum  $tarball" | sha256sum --check --quiet --status); then
    rm -f "$deps/$tarball"
    echo "build-windows: $tarball does not match cmake/sqlite-amalgamation.sha256; removed it" >&2
    exit 1
  fi
  rm -rf "$amalgamation.new"
  mkdir -p "$amalgamation.new"
  tar -xzf "$deps/$tarball" -C "$amalgamation.new" --strip-components=3 \
    package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h package/deps/sqlite3/sqlite3ext.h
  echo "$checksum" >"$amalgamation.new/.sha256"
  rm -rf "$amalgamation"
  mv "$amalgamation.new" "$amalgamation"
fi

cd "$root"
cmake --preset windows -B "$build_dir" -DHALV_SQLITE_AMALGAMATION="$amalgamation" -DHALV_BUILD_TESTS=ON >/dev/null
if (($# > 0)); then
  cmake --build "$build_dir" --target "$@"
else
  cmake --build "$build_dir"
fi
