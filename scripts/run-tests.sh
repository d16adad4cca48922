#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Extra arguments go
# to CMake's configure step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DMOVIRA_BUILD_TESTS=ON "$@"
cd "${BUILD_DIR:-$root/build}"
# The heavy tests build whole projects: they run after the others, not
# beside them.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" -LE heavy
ctest --output-on-failure -L heavy
