#!/usr/bin/env bash
# Builds the fuzz target with clang in its own build folder and runs it for a
# bounded number of inputs (and three minutes at most), starting from the
# committed corpus and from seeds made by the engine as it is now. Without
# clang it says so and succeeds: the corpus replay with the normal compiler
# (test tables_fuzz_corpus) still runs.
# Usage: run_fuzzer.sh BUILD_FOLDER [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
runs="${2:-20000}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzzing skipped, the corpus replay covers the committed inputs"
  exit 0
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
if ! cmake --build "$build" >"$build/build.log" 2>&1; then
  tail -n 30 "$build/build.log"
  exit 1
fi
found="$build/found"
seeds="$build/seeds"
rm -rf "$found" "$seeds"
mkdir -p "$found"
"$build/seed_maker" "$seeds"
# A busy machine runs fewer inputs in the time allowed rather than failing.
"$build/tables_fuzz" -runs="$runs" -max_total_time=180 -max_len=8192 -artifact_prefix="$build/" -timeout=60 -rss_limit_mb=2048 "$found" "$here/corpus" "$seeds" 2>&1 | tail -n 3
