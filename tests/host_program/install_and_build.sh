#!/usr/bin/env bash
# Installs the library from the build tree into a fresh prefix and builds
# against it, with find_package, the README's host program (its
# CMakeLists.txt and main.cpp are taken from the README, so that the two
# cannot drift apart) and beside it a host that answers the boxes through
# the installed host unit while naming no target but QZVLIBOO::QZVLIBOO.
# Then runs them as their users would, in a working folder of their own.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readme="$here/../../README.md"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "host program: $*" >&2
  exit 1
}

# The first block of the language $1 in the README's section on host programs.
readme_block() {
  awk -v fence='```'"$1" '
    /^## / { inside = ($0 == "## Using the library from a host program") }
    inside && !taken && $0 == fence { copying = 1; next }
    copying && /^```$/ { copying = 0; taken = 1 }
    copying { print }' "$readme"
}

mkdir "$work/source" "$work/run"
readme_block cmake >"$work/source/CMakeLists.txt"
readme_block cpp >"$work/source/main.cpp"
[ -s "$work/source/CMakeLists.txt" ] && [ -s "$work/source/main.cpp" ] || fail "the README shows no host program"
cp "$here/answers_boxes.cpp" "$work/source/"
cat >>"$work/source/CMakeLists.txt" <<'CMAKE'
add_executable(answers_boxes answers_boxes.cpp)
target_link_libraries(answers_boxes PRIVATE QZVLIBOO::QZVLIBOO)
CMAKE

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build" >"$work/build.log" ||
  { tail -20 "$work/build.log" >&2; fail "the host programs do not build against the installed package"; }

# Runs a program of the build in the working folder; sets $out (its lines
# without the blanks that pad them), $err and $code.
run() {
  code=0
  (cd "$work/run" && "$work/build/$1" "${@:2}" >"$work/out" 2>"$work/err") || code=$?
  out="$(sed 's/ *$//' "$work/out")"
  err="$(cat "$work/err")"
}

run host 1234.56 20
[ "$code" = 0 ] || fail "amounts ended with $code: $err"
[ "$out" = "$(printf '%s\n' "UN MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100" "VEINTE CON 00/100")" ] ||
  fail "amounts in words: $out"

# A fatal error: an entry in the error log, the message on standard error,
# and exit code 1, after the amounts before it were written.
run host 20 12,50
[ "$code" = 1 ] || fail "a fatal error ended the program with $code: $err"
[ "$out" = "VEINTE CON 00/100" ] || fail "amounts before the fatal error: $out"
grep -q "not an amount: AMOUNTS" "$work/run/ErrorLog.htm" || fail "no error log entry for the fatal error"
grep -q "not an amount: AMOUNTS" <<<"$err" || fail "no message for the fatal error: $err"

run answers_boxes
[ "$code" = 0 ] && [ "$out" = "ANSWERED WITHOUT A SCREEN" ] || fail "the host's own answer to a box: $code $out $err"
echo "host programs built and ran against the installed package"
