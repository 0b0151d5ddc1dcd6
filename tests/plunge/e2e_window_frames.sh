#!/usr/bin/env bash
# The real programs under Xvfb with a window manager (openbox) that frames
# their windows: the main window centred by its frame with its client size
# exact, the viewer's frame at its designed place and size, the protocol
# window's frame at its designed size and centred.
# Usage: e2e_window_frames.sh tavrel2|tavrel path/to/program
# Needs Xvfb, openbox, xdotool, xwininfo and xprop, and cjpeg.
set -euo pipefail

# On an X server of its own, in a fresh working folder.
[[ -n ${TAVREL_UNDER_XVFB:-} ]] \
  || exec "$(dirname "$0")/../support/with-xvfb.sh" --test "$0" "$1" "$(realpath "$2")"
kind=$1
program=$2
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
log=$PWD/program.log
fail() { echo "FAIL: $*" >&2; cat "$log" >&2 2>/dev/null || true; exit 1; }

# A 200 x 100 picture for the viewer, under each name the programs look for.
{ printf 'P6\n200 100\n255\n'; head -c 60000 /dev/zero | tr '\0' '\200'; } >picture.ppm
cjpeg -quality 90 picture.ppm >picture.jpg
for name in Варианты.jpg Прямозубые.jpg; do cp picture.jpg "$name"; done

source "$(dirname "$0")/../support/openbox.sh"
start_openbox
pids=("$openbox_pid" "${pids[@]}")
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')

# Typed numbers use the locale's decimal separator.
point=$(locale decimal_point)
"$program" >"$log" 2>&1 &
pids=("$!" "${pids[@]}")
class=$(basename "$program")

# "client W H outer X Y W H" of a window: its own size and its frame's place
# and size, from the frame extents the window manager announces.
geometry() {
  local x y w h ext left right top bottom
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4}
    /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
  [[ -n $ext ]] || ext="0 0 0 0"
  read -r left right top bottom <<<"$ext"
  echo "client $w $h outer $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# The visible windows of the program, newest last.
windows() { xdotool search --onlyvisible --classname "$class" 2>/dev/null || true; }

# Waits for the count-th window of the program and prints its id.
wait_window() {
  local ids
  for _ in $(seq 100); do
    mapfile -t ids < <(windows)
    if (( ${#ids[@]} >= $1 )); then
      for id in "${ids[@]}"; do [[ " ${seen[*]:-} " == *" $id "* ]] || { echo "$id"; return; }; done
    fi
    sleep 0.1
  done
  return 1
}

# Polls until the window's geometry matches the pattern; the window manager
# frames it, and the program then places the frame.
expect_geometry() {
  local id=$1 what=$2 pattern=$3 now=""
  for _ in $(seq 50); do
    now=$(geometry "$id")
    [[ $now =~ $pattern ]] && { echo "$what: $now"; return; }
    sleep 0.1
  done
  fail "$what: $now, expected $pattern"
}

# The frame's centre on the screen's, to the pixel a halving may lose.
expect_centred() {
  local id=$1 what=$2 x y w h dx dy
  read -r _ _ _ _ x y w h <<<"$(geometry "$id")"
  dx=$((x + w / 2 - screen_w / 2)); dy=$((y + h / 2 - screen_h / 2))
  (( dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 )) \
    || fail "$what: frame at $x,$y ${w}x$h is not centred on ${screen_w}x$screen_h"
}

seen=()
main=$(wait_window 1) || fail "the main window did not appear"
seen+=("$main")
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus --sync "$main"
press() { xdotool key --delay 40 "$@"; }
write() { xdotool type --delay 40 "$1"; }
source "$(dirname "$0")/worked_example_keys.sh"

if [[ $kind == tavrel2 ]]; then
  expect_geometry "$main" "main window" '^client 612 587 outer'
  sleep 0.5
  expect_centred "$main" "main window"

  # The viewer, from "Варианты" (510, 184, 91 x 25).
  xdotool mousemove --window "$main" 555 196 click 1
  viewer=$(wait_window 2) || fail "the viewer did not appear"
  expect_geometry "$viewer" "viewer" '^client [0-9]+ [0-9]+ outer 326 164 625 480$'
  press Escape
  for _ in $(seq 50); do [[ $(windows | wc -l) -eq 1 ]] && break; sleep 0.1; done

  # A calculation, then the protocol window.
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus --sync "$main"
  xdotool mousemove --window "$main" 450 63 click 1   # the wheel type list
  press Escape
  type_worked_example
  press Return
  for _ in $(seq 50); do [[ -s protokol.txt ]] && break; sleep 0.1; done
  [[ -s protokol.txt ]] || fail "the calculation wrote no protocol"
  sleep 0.3
  xdotool mousemove --window "$main" 339 560 click 1   # "Посмотреть протокол…"
  protocol=$(wait_window 2) || fail "the protocol window did not appear"
  expect_geometry "$protocol" "protocol window" '^client [0-9]+ [0-9]+ outer [0-9]+ [0-9]+ 687 584$'
  expect_centred "$protocol" "protocol window"
else
  expect_geometry "$main" "main window" '^client 568 273 outer'
  sleep 0.5
  expect_centred "$main" "main window"

  # The viewer, from "Выбор схемы" (405, 154, 79 x 25).
  xdotool mousemove --window "$main" 444 166 click 1
  viewer=$(wait_window 2) || fail "the viewer did not appear"
  expect_geometry "$viewer" "viewer" '^client [0-9]+ [0-9]+ outer 326 164 625 480$'
fi
echo "PASS"
