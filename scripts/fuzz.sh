#!/usr/bin/env bash
# Fuzzes the readers of outside input (tests/fuzz) in the sanitizer build, for a bounded time:
#   scripts/fuzz.sh TARGET [SECONDS]   one target (default 60 seconds)
#   scripts/fuzz.sh all [SECONDS]      every target, as many at once as there are cores
# Each target starts from its seeds in tests/fuzz/corpus/TARGET (which stay as they are) and keeps
# what it finds in build-sanitize/fuzz/TARGET/corpus, so a second run goes on where the first
# stopped. An input that breaks a target is written to build-sanitize/fuzz/TARGET/ and makes the
# script fail; put it into the seeds once the reader is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# < 1 || $# > 2)); then
  echo "usage: scripts/fuzz.sh TARGET|all [SECONDS]" >&2
  exit 2
fi
target=$1
seconds=${2:-60}
build=build-sanitize

if [[ $target == all ]]; then
  targets=()
  for seeds in tests/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
else
  [[ -d tests/fuzz/corpus/$target ]] || {
    echo "fuzz: no target '$target' (tests/fuzz/corpus has none of that name)" >&2
    exit 2
  }
  targets=("$target")
fi

if [[ -z ${HALV_FUZZ_BUILT:-} ]]; then
  [[ -f $build/build.ninja ]] || cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize --target "${targets[@]/#/fuzz_}"
fi

if ((${#targets[@]} > 1)); then
  printf '%s\n' "${targets[@]}" |
    HALV_FUZZ_BUILT=1 xargs -P "$(nproc)" -I{} "$0" {} "$seconds"
  exit
fi

work=$build/fuzz/$target
mkdir -p "$work/corpus"
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
  -artifact_prefix="$work/")
[[ -f tests/fuzz/$target.dict ]] && options+=(-dict="tests/fuzz/$target.dict")
if ! "$build/tests/fuzz/fuzz_$target" "${options[@]}" "$work/corpus" "tests/fuzz/corpus/$target" \
  >"$work/log" 2>&1; then
  tail -n 40 "$work/log" >&2
  echo "fuzz: $target FAILED; the input is in $work/, the whole log in $work/log" >&2
  exit 1
fi
runs=$(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/log" | grep -o '[0-9]*$')
echo "fuzz: $target ran $runs inputs in ${seconds}s, no failure"
