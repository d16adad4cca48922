#!/usr/bin/env bash
# Runs a test program on an X display of its own (Xvfb through xvfb-run)
# once the tools it needs are known to be installed; where one is missing,
# the test is skipped (exit code 77) with a message that names it.
#   on_x_display.sh "SERVER ARGUMENTS" [TOOL...] -- PROGRAM [ARGUMENTS...]
set -euo pipefail
server="$1"
shift
tools=(xvfb-run Xvfb xauth)
while [ "$1" != -- ]; do
  tools+=("$1")
  shift
done
shift
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
exec xvfb-run -a -s "$server" "$@"
