#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks and runs them; each prints
# its ratios against a baseline measured in the same run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
BUILD_DIR="${BUILD_DIR:-$root/build-bench}" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DMOVIRA_BUILD_TESTS=OFF -DMOVIRA_BUILD_BENCH=ON
for bench in "${BUILD_DIR:-$root/build-bench}"/bench/bench_*; do
  [ -x "$bench" ] && "$bench"
done
