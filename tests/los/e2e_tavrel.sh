#!/usr/bin/env bash
# End to end: the real tavrel under Xvfb, one calculation typed with xdotool,
# the shown result read back through the clipboard from the selectable label.
# Usage: e2e_tavrel.sh path/to/tavrel
set -euo pipefail
# On an X server of its own, in a fresh working folder.
[[ -n ${TAVREL_UNDER_XVFB:-} ]] \
  || exec timeout 90 "$(dirname "$0")/../support/with-xvfb.sh" --test "$0" "$(realpath "$1")"
program=$1
# The result shows the locale's decimal separator.
point=$(locale decimal_point)

log=program.log
"$program" >"$log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; cat "$log" >&2; exit 1; }

# By class: the legacy WM_NAME Qt sets is Latin-1 where the locale is not
# generated, so the name is checked in _NET_WM_NAME instead. Polled more often
# than search --sync does.
window=
for _ in $(seq 400); do
    window=$(xdotool search --onlyvisible --classname tavrel | head -n1) && break
    sleep 0.05
done
[[ -n "$window" ]] || fail "the main window did not appear"
xprop -id "$window" _NET_WM_NAME | grep -q '"Расчёт величины врезания' \
    || fail "the main window has another title: $(xprop -id "$window" _NET_WM_NAME)"
# Key events queue behind the focus change, so typing can start at once.
xdotool windowfocus --sync "$window" || fail "cannot focus the main window"

# Focus starts at the number of teeth; Tab walks Z, B, m, S.
xdotool type --delay 20 "40"
xdotool key Tab
xdotool type --delay 20 "20"
xdotool key Tab
xdotool type --delay 20 "4"
xdotool key Tab
xdotool type --delay 20 "2"
xdotool key Return

expected="23${point}424 мм"
shown=""
# Read back until the result shows: the calculation and the clipboard take
# their own time.
for _ in $(seq 1 60); do
    # The result label lbl9 sits at 329, 225 in the window.
    xdotool mousemove --window "$window" 335 231 click 1
    xdotool key ctrl+a ctrl+c
    shown=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [[ "$shown" == "$expected" ]] && break
    sleep 0.1
done
[[ "$shown" == "$expected" ]] || fail "the window shows \"$shown\", expected \"$expected\""
echo "tavrel shows \"$shown\""
