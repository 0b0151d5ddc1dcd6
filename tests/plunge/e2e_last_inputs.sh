#!/usr/bin/env bash
# The real program under Xvfb and openbox, used as an engineer who comes back
# to the same wheel uses it: an example typed and run, the program closed
# (Alt+F4) and started again; the form starts empty, and the form's menu
# (a right click on a label) fills it with every field and list as typed,
# read through AT-SPI. Then the file of those inputs damaged: the program
# starts as designed, the menu item (the Menu key in a list) gives one short
# message and the program goes on with the form untouched.
# Usage: e2e_last_inputs.sh tavrel2|tavrel path/to/program
set -euo pipefail
support=$(dirname "$0")/../support
# On an X server of its own, in a fresh working folder, with the buses of a
# screen reader's session.
[[ -n ${TAVREL_UNDER_XVFB:-} ]] \
  || exec timeout 200 "$support/with-xvfb.sh" --test "$0" "$1" "$(realpath "$2")"
[[ -n ${TAVREL_READER_BUS:-} ]] || exec "$support/with-reader-bus.sh" "$0" "$@"
source "$support/screen_reader.sh"
kind=$1 program=$2
# Fractions are typed and shown with the locale's decimal separator.
point=$(locale decimal_point)
source "$(dirname "$0")/e2e_keys.sh"
case $kind in
  tavrel2) inputs=tavrel2-last-run.json; source "$(dirname "$0")/form_readings.sh" ;;
  tavrel) inputs=tavrel-last-run.json; source "$(dirname "$0")/../los/form_readings.sh" ;;
  *) echo "usage: e2e_last_inputs.sh tavrel2|tavrel path/to/program" >&2; exit 2 ;;
esac
title='Расчёт величины врезания'

source "$support/openbox.sh"
start_openbox
cleanup() { kill "${pid:-}" "$openbox_pid" 2>/dev/null || true; wait; }
trap cleanup EXIT

# Starts the program and waits until its form reads as designed.
start() {
  start_program "$program"
  # start_program's own trap ends the program only.
  trap cleanup EXIT
  window=$(wait_window "^$title\$")
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  reads_as "$title" < <(designed_reading)
}

# Alt+F4, as the window manager closes a window; the program ends by itself.
quit() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  press alt+F4
  local status=0
  timeout 30 tail --pid="$pid" -f /dev/null || fail "the program did not end on Alt+F4"
  wait "$pid" || status=$?
  ((status == 0)) || fail "the program ended with status $status"
}

# The form's menu, opened by a right click on a label of the form (mouse) or
# by the Menu key in a list of the form (keys), and its item «Подставить
# данные прошлого расчёта», highlighted with Down as a screen reader
# announces it, and chosen with Enter.
fill_from_last_run() {
  local at item keys=(Menu Down)
  if [[ $1 == mouse ]]; then
    at=$(/usr/bin/python3 "$support/at_spi_control.py" point "$pid" "label:Модуль") \
      || fail "the label «Модуль» is not shown"
    xdotool mousemove ${at} click 3
    keys=(Down)
  else
    to_a_list
  fi
  item=$(/usr/bin/python3 "$support/at_spi_control.py" keys "$pid" "${keys[@]}") \
    || fail "no menu opened on the form ($1)"
  [[ $item == "menu item:Подставить данные прошлого расчёта" ]] \
    || fail "the form's menu ($1) starts with $item"
  press Return
}

# No message box («Расчет») is shown.
no_message() {
  ! xdotool search --onlyvisible --name '^Расчет$' >/dev/null 2>&1 \
    || fail "a message is shown: $(/usr/bin/python3 "$support/at_spi_control.py" labels "$pid" Расчет)"
}

# The message box reads as $1; Enter closes it.
message_reads() {
  local shown
  shown=$(/usr/bin/python3 "$support/at_spi_control.py" labels "$pid" Расчет) \
    || fail "no message was shown"
  [[ $shown == "$1" ]] || fail "the message reads «$shown», not «$1»"
  press Return
  wait_gone '^Расчет$'
}

# The example typed and run; the inputs are kept once the result is there.
start
type_example
reads_as "$title" < <(example_reading)
run_example
wait_file "$inputs"
quit

# Started again: the form is empty, and the menu fills it as typed.
start
no_message
fill_from_last_run mouse
reads_as "$title" < <(example_reading)
no_message
quit
echo "PASS: the last run's inputs come back after a restart, as typed"

# The file damaged: cut short, or a folder in its place.
kept=$(cat "$inputs")
for damage in "cut short" "a folder in its place"; do
  rm -rf "$inputs"
  case $damage in
    "cut short")
      printf '%s' "${kept:0:$((${#kept} / 2))}" >"$inputs"
      expected="Данные прошлого расчёта не подставлены: файл «$inputs» повреждён."
      ;;
    "a folder in its place")
      mkdir "$inputs"
      expected="Данные прошлого расчёта не подставлены."$'\n'"Не удалось прочитать файл «$inputs»: это папка."
      ;;
  esac
  start
  no_message
  fill_from_last_run keys
  message_reads "$expected"
  reads_as "$title" < <(designed_reading)
  kill -0 "$pid" 2>/dev/null || fail "the program ended after the message"
  quit
  echo "PASS: the inputs file $damage: the start is as designed, the menu says so"
done
