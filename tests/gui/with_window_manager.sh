#!/usr/bin/env bash
# Runs a program on the current X display under a window manager (twm), so
# that windows get a frame drawn around them, as on a desktop.
#   with_window_manager.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
# Windows are placed where the program asks, never by hand; the display
# has only its built-in "fixed" font; Alt+F4 asks a window to close, as on
# most desktops.
config="$(mktemp)"
printf '%s\n' 'UsePPosition "on"' 'RandomPlacement' 'TitleFont "fixed"' 'MenuFont "fixed"' \
  'IconFont "fixed"' 'ResizeFont "fixed"' 'IconManagerFont "fixed"' \
  '"F4" = m : window|title|frame|icon : f.delete' > "$config"
twm -f "$config" >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true; rm -f "$config"' EXIT
# twm takes the display's root window as it starts; give it that moment.
sleep 1
kill -0 "$manager" || { echo "the window manager did not start" >&2; exit 1; }
"$@"
