#!/usr/bin/env bash
# Installs the build tree into a fresh prefix: the tool must be there, in
# bin/, runnable with every library it needs found.
#   installed_program_test.sh BUILD_DIR
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$1" --prefix "$work/prefix" >/dev/null
program="$work/prefix/bin/movira"
[ -x "$program" ] || { echo "FAIL: no executable $program"; exit 1; }
if ldd "$program" | grep -q 'not found'; then
  echo "FAIL: libraries not found:"; ldd "$program" | grep 'not found'; exit 1
fi
echo PASS
