#!/usr/bin/env bash
# Runs a program on the current X display under a window manager, so that
# windows get a frame drawn around them, as on a desktop: twm, or with
# --openbox openbox, which also keeps a window above the window that owns
# it (WM_TRANSIENT_FOR), as most desktops do.
#   with_window_manager.sh [--openbox] PROGRAM [ARGUMENTS...]
set -euo pipefail
manager_name=twm
if [ "${1:-}" = --openbox ]; then
  manager_name=openbox
  shift
fi
config="$(mktemp)"
if [ "$manager_name" = twm ]; then
  # Windows are placed where the program asks, never by hand; the display
  # has only its built-in "fixed" font; Alt+F4 asks a window to close, as on
  # most desktops.
  printf '%s\n' 'UsePPosition "on"' 'RandomPlacement' 'TitleFont "fixed"' 'MenuFont "fixed"' \
    'IconFont "fixed"' 'ResizeFont "fixed"' 'IconManagerFont "fixed"' \
    '"F4" = m : window|title|frame|icon : f.delete' > "$config"
  twm -f "$config" >/dev/null 2>&1 &
else
  # Its own configuration as installed: Alt+F4 asks a window to close, a
  # click raises a window.
  openbox --sm-disable >/dev/null 2>&1 &
fi
manager=$!
trap 'kill "$manager" 2>/dev/null || true; rm -f "$config"' EXIT
# Windows mapped before the window manager has taken the display's root
# window would get no frame. Once it has, and set up its screen, the root
# carries twm's _MIT_PRIORITY_COLORS or openbox's _NET_SUPPORTING_WM_CHECK;
# a minute bounds the wait on a loaded machine.
if [ "$manager_name" = twm ]; then ready=(_MIT_PRIORITY_COLORS '(CARDINAL)'); else ready=(_NET_SUPPORTING_WM_CHECK 'window id'); fi
taken=""
for _ in $(seq 600); do
  kill -0 "$manager" 2>/dev/null || { echo "the window manager did not start" >&2; exit 1; }
  if xprop -root "${ready[0]}" 2>/dev/null | grep -q "${ready[1]}"; then taken=1; break; fi
  sleep 0.1
done
[ -n "$taken" ] || { echo "the window manager did not take the display within a minute" >&2; exit 1; }
"$@"
