#!/usr/bin/env bash
# The real tavrel2 at 150 % on a 1366 x 768 screen with openbox and two panels,
# where the main window scrolls: the worked example typed with keys and run
# with Enter in its last field brings the result and the protocol button into
# the visible part of the window, as AT-SPI places them.
# Usage: e2e_result_in_view.sh path/to/tavrel2 path/to/strut_panel
set -euo pipefail
support=$(dirname "$0")/../support
# On an X server of its own, in a fresh working folder, with the buses of a
# screen reader's session.
[[ -n ${TAVREL_UNDER_XVFB:-} ]] \
  || exec timeout 200 "$support/with-xvfb.sh" --screen 1366x768x24 --test "$0" \
    "$(realpath "$1")" "$(realpath "$2")"
[[ -n ${TAVREL_READER_BUS:-} ]] || exec "$support/with-reader-bus.sh" "$0" "$@"
source "$support/screen_reader.sh"
program=$1 panel=$2
point=$(locale decimal_point)

source "$support/openbox.sh"
start_openbox
"$panel" top 32 &
top_panel=$!
"$panel" bottom 28 &
bottom_panel=$!
for _ in $(seq 300); do
  [[ $(xprop -root _NET_WORKAREA) == *"= 0, 32, 1366, 708"* ]] && break
  sleep 0.1
done
[[ $(xprop -root _NET_WORKAREA) == *"= 0, 32, 1366, 708"* ]] \
  || fail "the panels took no strips: $(xprop -root _NET_WORKAREA)"

QT_SCALE_FACTOR=1.5 start_program "$program"
trap 'kill "$pid" "$top_panel" "$bottom_panel" "$openbox_pid" 2>/dev/null || true; wait' EXIT
source "$(dirname "$0")/e2e_keys.sh"
title='Расчёт величины врезания'
window=$(wait_window "^$title\$")
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"

# The window is shorter than the form: it scrolls.
read -r shown < <(xwininfo -id "$window" | awk '/Height:/ { print $2 }')
((shown < 587 * 3 / 2)) || fail "the window shows the whole form ($shown px): nothing to scroll"

type_worked_example
press Return
wait_file protokol.txt
/usr/bin/python3 "$support/shown_in_view.py" "$pid" "$title" \
  "label:Величина врезания, мм" "label:5${point}146" \
  "push button:Посмотреть протокол результатов расчёта" \
  "text:Коэффициент радиального зазора" \
  || fail "the result or the protocol button is out of view after the run"
echo "PASS: the result and the protocol button are in view after the run"
