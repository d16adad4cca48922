#!/usr/bin/env bash
# Builds the run time's and the table engine's tests with AddressSanitizer
# and UndefinedBehaviorSanitizer (every finding fatal) into a build folder of
# their own, and runs them with the committed fuzz corpus replayed; also the
# tests labelled "sanitized": the OS layer's, and those of the library and
# the window toolkit that hand them numbers from host code.
# Usage: run-sanitizers.sh [BUILD_FOLDER [CMAKE_ARGUMENTS...]]
#        (default build-sanitize/; the arguments go to CMake's configure step)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-sanitize}"
shift $(( $# > 0 ? 1 : 0 ))
"$root/scripts/setup.sh"
# GCC leaves out of "undefined" the conversion of a double that no integer
# holds; it is asked for by name.
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOVIRA_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" --target runtime_tests tables_tests tables_fuzz_replay os_tests \
  gui_tests qzvlib_amounts_tests qzvlib_tables_tests qzvlib_message_box_tests qzvlib_code_tables_tests
cd "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt"
ctest --output-on-failure -j "$(nproc)" -L "engine|sanitized"
