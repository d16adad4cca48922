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
# Windows mapped before twm has taken the display's root window would get no
# frame. Once it has, and set up its screen, the root carries twm's
# _MIT_PRIORITY_COLORS; a minute bounds the wait on a loaded machine.
taken=""
for _ in $(seq 600); do
  kill -0 "$manager" 2>/dev/null || { echo "the window manager did not start" >&2; exit 1; }
  if xprop -root _MIT_PRIORITY_COLORS 2>/dev/null | grep -q '(CARDINAL)'; then taken=1; break; fi
  sleep 0.1
done
[ -n "$taken" ] || { echo "the window manager did not take the display within a minute" >&2; exit 1; }
"$@"
