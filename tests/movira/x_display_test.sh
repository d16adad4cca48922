#!/usr/bin/env bash
# The built program on a real X display (run inside xvfb-run), driven with
# the keyboard alone through xdotool, in a fresh working folder.
#   x_display_test.sh CASE PROGRAM
# CASE: missing-openssl | first-start | keyboard-request
set -euo pipefail
case_name="$1"
program="$2"

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
pid=""

fail() {
  echo "FAIL: $case_name: $*" >&2
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "  visible window $id '$(xdotool getwindowname "$id" 2>/dev/null)'" >&2
  done
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then echo "  the program still runs" >&2
  else echo "  the program has ended" >&2; fi
  sed 's/^/  program: /' "$work/program.log" >&2 2>/dev/null || true
  exit 1
}

# Windows visible before the program starts belong to the display itself.
baseline=""
start() {
  baseline="$(xdotool search --onlyvisible --name '' 2>/dev/null || true)"
  "$program" 2>>"$work/program.log" & pid=$!
}

# Waits until a window whose title matches the expression is visible (or,
# with "gone", until none is).
wait_window() {
  local title="$1" want="${2:-shown}"
  for _ in $(seq 300); do
    if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
      [ "$want" = shown ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    sleep 0.1
  done
  fail "window '$title' not $want"
}
main_window='^GENERADOR DE CERTIFICADOS CSR$'

# The visible windows of the program other than its main window: its
# message boxes.
boxes() {
  local main
  main="$(xdotool search --onlyvisible --name "$main_window" 2>/dev/null || true)"
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null || true); do
    printf '%s\n%s\n' "$baseline" "$main" | grep -qx "$id" || echo "$id"
  done
}
# Waits for a message box and gives its window id.
wait_box() {
  for _ in $(seq 300); do
    local id
    id="$(boxes | head -1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no message box"
}
# Answers the box with Enter and waits until it is gone.
enter_on_box() {
  local id="$1"
  key Return
  for _ in $(seq 300); do
    boxes | grep -qx "$id" || return 0
    sleep 0.1
  done
  fail "box $id still shown"
}

# Waits for the program to end and checks its exit code.
expect_exit() {
  local code=0
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid" || code=$?
  pid=""
  [ "$code" -eq "$1" ] || fail "exit code $code, expected $1"
}

key() { xdotool key --delay 50 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }

# From "cCuit", Tab four times reaches "Salir"; Enter presses it.
press_salir() { key Tab Tab Tab Tab Return; }

case "$case_name" in
  missing-openssl)
    echo stale > fm.log
    start
    stop_box="$(wait_box)"
    [ "$(xdotool getwindowname "$stop_box")" = MOVIRA ] || fail "stop box title"
    [ -e fm.log ] && fail "fm.log still there"
    key Return
    expect_exit 1
    [ -e movira.ini ] && fail "movira.ini created"
    ;;

  first-start)
    ln -s "$(command -v openssl)" openssl.exe
    start
    ini_box="$(wait_box)"
    xdotool search --onlyvisible --name "$main_window" >/dev/null 2>&1 && fail "window before the box"
    [ "$(head -c 10 movira.ini | od -An -tx1 | tr -d ' \n')" = 5b56414c4f5245535d1a ] ||
      fail "first ten bytes of movira.ini"
    grep -qa '^camino= \s*$' movira.ini || fail "key camino"
    enter_on_box "$ini_box"
    wait_window "$main_window"
    press_salir
    expect_exit 0
    cp movira.ini first.ini
    # A second start shows no box and leaves the file alone.
    start
    wait_window "$main_window"
    sleep 0.5
    [ -z "$(boxes)" ] || fail "a box at the second start"
    press_salir
    expect_exit 0
    cmp -s movira.ini first.ini || fail "movira.ini changed"
    ;;

  keyboard-request)
    ln -s "$(command -v openssl)" openssl.exe
    printf '[VALORES]\x1a\r\ncamino= \r\n' > movira.ini
    start
    wait_window "$main_window"
    # The focus starts in "cCuit": typing there, Enter moves on.
    type_text "20-12345678-6"; key Return
    type_text "acme s.a."; key Return
    type_text "juan perez"; key Return
    key Return                       # presses "Generar CSR"
    enter_on_box "$(wait_box)"       # Yes
    enter_on_box "$(wait_box)"       # the instructions
    [ -f privada_acme_s_a_ ] || fail "no key file"
    [ -f pedido_acme_s_a_.csr ] || fail "no request file"
    openssl req -in pedido_acme_s_a_.csr -noout -verify >/dev/null 2>&1 || fail "request does not verify"
    subject="$(openssl req -in pedido_acme_s_a_.csr -noout -subject -nameopt utf8)"
    [ "$subject" = "subject=C=AR, O=ACME_S_A_, CN=JUAN_PEREZ, serialNumber=CUIT 20123456786" ] ||
      fail "subject: $subject"
    # The fields are empty again and the focus back in "cCuit".
    press_salir
    expect_exit 0
    ;;

  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
