#!/usr/bin/env bash
# End to end: the real tavrel under Xvfb, one calculation typed with xdotool,
# the shown result read back through the clipboard from the selectable label.
# Usage: e2e_tavrel.sh path/to/tavrel
set -euo pipefail
# The locale is the environment's, which must exist; the result shows its
# decimal separator.
if [[ -n $(locale 2>&1 >/dev/null) ]]; then
  echo "FAIL: the locale ${LC_ALL:-${LANG:-}} is not generated on this machine" >&2; exit 1
fi
point=$(locale decimal_point)

if [[ "${1:-}" != "--inside" ]]; then
    program=$(realpath "$1")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    unset QT_QPA_PLATFORM
    exec timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$program"
fi

program=$2
log=$(mktemp)
"$program" >"$log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; cat "$log" >&2; exit 1; }

# By class: the legacy WM_NAME Qt sets is Latin-1 where the locale is not
# generated, so the name is checked in _NET_WM_NAME instead.
window=$(timeout 20 xdotool search --sync --onlyvisible --classname tavrel | head -n1) \
    || fail "the main window did not appear"
xprop -id "$window" _NET_WM_NAME | grep -q '"Расчёт величины врезания' \
    || fail "the main window has another title: $(xprop -id "$window" _NET_WM_NAME)"
xdotool windowfocus --sync "$window" || fail "cannot focus the main window"
sleep 0.5

# Focus starts at the number of teeth; Tab walks Z, B, m, S.
xdotool type --delay 30 "40"
xdotool key Tab
xdotool type --delay 30 "20"
xdotool key Tab
xdotool type --delay 30 "4"
xdotool key Tab
xdotool type --delay 30 "2"
xdotool key Return
sleep 0.5

expected="23${point}424 мм"
shown=""
for _ in $(seq 1 20); do
    # The result label lbl9 sits at 329, 225 in the window.
    xdotool mousemove --window "$window" 335 231 click 1
    xdotool key ctrl+a ctrl+c
    shown=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [[ "$shown" == "$expected" ]] && break
    sleep 0.3
done
[[ "$shown" == "$expected" ]] || fail "the window shows \"$shown\", expected \"$expected\""
echo "tavrel shows \"$shown\""
