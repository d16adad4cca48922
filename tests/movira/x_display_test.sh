#!/usr/bin/env bash
# The built program on a real X display (run inside xvfb-run), driven with
# the keyboard alone through xdotool, in a fresh working folder.
#   x_display_test.sh CASE PROGRAM [CLOSE_REQUEST]
# CASE: missing-openssl | first-start | keyboard-request |
#       two-instances-waiting | two-instances-running | two-instances-failing |
#       close-during-a-run
set -euo pipefail
case_name="$1"
program="$2"
close_request="${3:-}"

work="$(mktemp -d)"
declare -A pids=()
trap 'kill "$pid" "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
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
# Writes into FILE every message box seen while the program runs: a box
# waits for an answer, so none can come and go between two looks. A window
# that shows the main window's title is the main window, shown between the
# two searches of boxes; one already gone is no box either.
watch_boxes() {
  local id name
  while kill -0 "$pid" 2>/dev/null; do
    for id in $(boxes); do
      name="$(xdotool getwindowname "$id" 2>/dev/null)" || continue
      [[ "$name" =~ $main_window ]] || echo "$id $name" >> "$1"
    done
    sleep 0.1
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

# Several instances at once, each known by a name: its process in pids.
launch() {
  "$program" 2>>"$work/$1.log" & pids[$1]=$!
  main_of "$1" >/dev/null
}
# The main window of an instance, once it is shown.
main_of() {
  for _ in $(seq 300); do
    xdotool search --all --onlyvisible --pid "${pids[$1]}" --name "$main_window" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no main window of $1"
}
focus_on() { xdotool windowfocus --sync "$1"; }
focus_main() { focus_on "$(main_of "$1")"; }
# Waits for a message box of an instance and gives its window id.
wait_box_of() {
  local main id
  main="$(main_of "$1")"
  for _ in $(seq 600); do
    for id in $(xdotool search --all --onlyvisible --pid "${pids[$1]}" --name '' 2>/dev/null || true); do
      [ "$id" != "$main" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  fail "no message box of $1"
}
# Answers an instance's box with Enter and waits until it is gone.
answer_box_of() {
  local id
  id="$(wait_box_of "$1")"
  focus_on "$id"; key Return
  for _ in $(seq 300); do
    xdotool search --all --onlyvisible --pid "${pids[$1]}" --name '' 2>/dev/null | grep -qx "$id" || return 0
    sleep 0.1
  done
  fail "box $id of $1 still shown"
}
# Types a request into an instance, from "cCuit" on, and presses "Generar CSR".
request() {
  focus_main "$1"
  type_text "$2"; key Return
  type_text "$3"; key Return
  type_text "$4"; key Return
  key Return
}
# A click on "Salir" (col 395, row 229, 100 x 28), wherever the focus is;
# the instances' windows lie on one another, so the window is raised first.
click_salir() {
  local main
  main="$(main_of "$1")"
  xdotool windowraise "$main" mousemove --sync --window "$main" 445 243 click 1
}
keyMatches() {
  [ "$(openssl rsa -in "$1" -noout -modulus 2>/dev/null)" = "$(openssl req -in "$2" -noout -modulus)" ]
}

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
    # A box without a title shows none, not the program's name.
    [ -z "$(xdotool getwindowname "$ini_box")" ] || fail "ini box titled '$(xdotool getwindowname "$ini_box")'"
    enter_on_box "$ini_box"
    wait_window "$main_window"
    press_salir
    expect_exit 0
    cp movira.ini first.ini
    # A second start shows no box, at any time until the program has ended,
    # and leaves the file alone.
    start
    watch_boxes "$work/second-start.boxes" & watcher=$!
    wait_window "$main_window"
    press_salir
    expect_exit 0
    wait "$watcher"
    [ ! -s "$work/second-start.boxes" ] || fail "a box at the second start: $(sort -u "$work/second-start.boxes")"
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

  two-instances-*)
    # Two instances of the tool in one folder make a request for the same
    # name. Instance a has answered nothing yet (waiting), or its runs are
    # under way (running), or its run will fail (failing, key size 0)
    # when instance b makes its request, start to end. b's key and request
    # are never replaced or removed, a reports no success, and neither
    # leaves a file of its own behind.
    # The first run of the tool waits while "hold" exists.
    cat > openssl.exe <<SCRIPT
#!/bin/sh
if mkdir first-run 2>/dev/null; then while [ -e hold ]; do sleep 0.05; done; fi
exec $(command -v openssl) "\$@"
SCRIPT
    chmod +x openssl.exe
    printf '[VALORES]\x1a\r\ncamino= \r\n' > movira.ini
    launch a
    launch b
    if [ "$case_name" = two-instances-running ]; then touch hold; else mkdir first-run; fi
    if [ "$case_name" = two-instances-failing ]; then
      focus_main a; key shift+Tab BackSpace Tab   # "nBytes" emptied: key size 0
    fi
    request a "20-12345678-6" "acme s.a." "ana"
    confirmation="$(wait_box_of a)"
    if [ "$case_name" = two-instances-running ]; then
      focus_on "$confirmation"; key Return
      until [ -d first-run ]; do sleep 0.05; done
    fi
    request b "20-12345678-6" "acme s.a." "beto"
    answer_box_of b                   # Yes
    answer_box_of b                   # the instructions
    cp privada_acme_s_a_ key.b; cp pedido_acme_s_a_.csr request.b
    if [ "$case_name" = two-instances-running ]; then
      rm hold
    else
      focus_on "$confirmation"; key Return
    fi
    outcome="$(wait_box_of a)"
    [ "$(xdotool getwindowname "$outcome")" = MOVIRA ] || fail "a reported success"
    answer_box_of a
    cmp -s privada_acme_s_a_ key.b || fail "b's key replaced or removed"
    cmp -s pedido_acme_s_a_.csr request.b || fail "b's request replaced or removed"
    [ "$(openssl req -in pedido_acme_s_a_.csr -noout -subject -nameopt utf8)" = \
      "subject=C=AR, O=ACME_S_A_, CN=BETO, serialNumber=CUIT 20123456786" ] || fail "b's request"
    keyMatches privada_acme_s_a_ pedido_acme_s_a_.csr || fail "b's key and request do not match"
    leftovers="$(ls | grep -vxE 'openssl.exe|movira.ini|first-run|privada_acme_s_a_|pedido_acme_s_a_.csr|key.b|request.b|[ab].log' || true)"
    [ -z "$leftovers" ] || fail "files left: $leftovers"
    for instance in a b; do
      click_salir "$instance"
      pid="${pids[$instance]}"; unset "pids[$instance]"
      expect_exit 0
    done
    ;;

  close-during-a-run)
    # The close box used while the tool runs (the window takes no input
    # then), the instructions answered, the close box used again: the
    # process ends with exit code 0 and no window of it is left.
    cat > openssl.exe <<SCRIPT
#!/bin/sh
mkdir -p started
while [ -e hold ]; do sleep 0.05; done
exec $(command -v openssl) "\$@"
SCRIPT
    chmod +x openssl.exe
    printf '[VALORES]\x1a\r\ncamino= \r\n' > movira.ini
    touch hold
    launch a
    main="$(main_of a)"
    request a "20-12345678-6" "acme s.a." "ana"
    focus_on "$(wait_box_of a)"; key Return   # Yes: the key run waits for "hold"
    until [ -d started ]; do sleep 0.05; done
    "$close_request" "$main"
    rm hold
    outcome="$(wait_box_of a)"
    [ -z "$(xdotool getwindowname "$outcome")" ] || fail "the request failed"
    answer_box_of a                   # the instructions
    [ -f pedido_acme_s_a_.csr ] || fail "no request file"
    "$close_request" "$main"
    pid="${pids[a]}"; unset "pids[a]"
    expect_exit 0
    ;;

  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
