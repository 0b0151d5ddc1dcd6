#!/usr/bin/env bash
# Every window of a program within the work area: the real program under Xvfb
# with a window manager (openbox) and two panels (a strip reserved at the top
# and one at the bottom of the screen), started at each scale given. The main
# window, a message box, the viewer and the protocol window (the plunge
# calculator) or the picture-choice dialog (the Los calculator) are opened
# from the keyboard; each frame must lie within _NET_WORKAREA, and at 100 %,
# which both screens hold, be as designed. A message box is as wide as its
# title bar needs (the plunge calculator's narrowest, «Запись произведена.»,
# after the protocol's copy is saved from the save dialog, checked too). The plunge calculator's protocol
# button, below every other control, is reached with the mouse: clicked after
# the form is scrolled down with the wheel.
# Usage: e2e_work_area.sh tavrel2|tavrel path/to/program path/to/strut_panel WxH SCALE...
# With TAVREL_SHOTS set to a folder, a screenshot of each window goes there
# (ImageMagick's import, or xwd and convert).
# Needs Xvfb, openbox, xdotool, xwininfo, xprop, cjpeg, fontconfig's fc-match
# and ImageMagick's convert.
set -euo pipefail

[[ -n ${TAVREL_UNDER_XVFB:-} ]] \
  || exec "$(dirname "$0")/../support/with-xvfb.sh" --screen "$4x24" --test \
    "$0" "$1" "$(realpath "$2")" "$(realpath "$3")" "${@:4}"
kind=$1 program=$2 panel=$3 screen=$4
shift 4
scales=("$@")
class=$(basename "$program")
shots=${TAVREL_SHOTS:-}
[[ -z $shots ]] || mkdir -p "$shots"

pids=() program_pid=
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
cleanup() {
  [[ -z $program_pid ]] || stop "$program_pid"
  for pid in "${pids[@]}"; do stop "$pid"; done
}
trap cleanup EXIT
log=$PWD/program.log
failures=0
fail() { echo "FAIL: $*" >&2; cat "$log" >&2 2>/dev/null || true; exit 1; }
# A window out of the work area is reported, and the other windows still looked at.
miss() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A 900 x 700 picture for the viewer, under each name the programs look for.
{ printf 'P6\n900 700\n255\n'; head -c 1890000 /dev/zero | tr '\0' '\200'; } >picture.ppm
cjpeg -quality 90 picture.ppm >picture.jpg
for name in Варианты.jpg Прямозубые.jpg Косозубые.jpg; do cp picture.jpg "$name"; done

source "$(dirname "$0")/../support/openbox.sh"
start_openbox
pids+=("$openbox_pid")

read -r screen_w screen_h <<<"${screen/x/ }"
top=32 bottom=28
"$panel" top $top &
pids+=("$!")
"$panel" bottom $bottom &
pids+=("$!")
work=
for _ in $(seq 300); do
  work=$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d , | cut -d' ' -f1-4)
  [[ $work == "0 $top $screen_w $((screen_h - top - bottom))" ]] && break
  sleep 0.1
done
[[ $work == "0 $top $screen_w $((screen_h - top - bottom))" ]] \
  || fail "the panels did not take their strips from the work area: $work"
read -r work_x work_y work_w work_h <<<"$work"
echo "screen ${screen_w}x$screen_h, work area ${work_w}x$work_h at $work_x,$work_y"

# "X Y W H CW CH" of a window: its frame's place and size, from the frame
# extents the window manager announces, and its own size.
geometry() {
  local x y w h ext left right top bottom
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4}
    /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
  [[ -n $ext ]] || ext="0 0 0 0"
  read -r left right top bottom <<<"$ext"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom)) $w $h"
}

within() {
  local x y w h
  read -r x y w h _ <<<"$1"
  ((x >= work_x && y >= work_y && x + w <= work_x + work_w && y + h <= work_y + work_h))
}

# The visible windows of the program.
windows() { xdotool search --onlyvisible --classname "$class" 2>/dev/null || true; }

# Waits for a visible window of the program not among those given, prints its id.
new_window() {
  local ids id
  for _ in $(seq 100); do
    mapfile -t ids < <(windows)
    for id in "${ids[@]}"; do [[ " $* " == *" $id "* ]] || { echo "$id"; return; }; done
    sleep 0.1
  done
  return 1
}

# Where the screen holds a window at 100 %, it is as designed: "client W H"
# or "frame X Y W H" (X or Y may be *).
declare -A designed
if [[ $kind == tavrel2 ]]; then
  designed=(["main window"]="client 612 587" ["viewer"]="frame 326 164 625 480"
    ["protocol window"]="frame * * 687 584")
else
  designed=(["main window"]="client 568 273" ["viewer"]="frame 326 164 625 480"
    ["picture dialog"]="client 860 480")
fi

# Waits until the window's frame has settled (the window manager frames it,
# then the program places the frame), then checks it against the work area.
check_window() {
  local id=$1 what=$2 now="" last="" steady=0
  for _ in $(seq 60); do
    now=$(geometry "$id")
    [[ $now == "$last" ]] && steady=$((steady + 1)) || steady=0
    last=$now
    ((steady >= 3)) && within "$now" && break
    sleep 0.1
  done
  read -r x y w h cw ch <<<"$now"
  echo "  $what: frame ${w}x$h at $x,$y (client ${cw}x$ch)"
  within "$now" || miss "$what at scale $scale: frame ${w}x$h at $x,$y is not within the" \
    "work area ${work_w}x$work_h at $work_x,$work_y"
  local design=${designed[$what]:-}
  if [[ $scale == 1 && -n $design ]]; then
    # shellcheck disable=SC2053
    [[ "client $cw $ch" == $design || "frame $x $y $w $h" == $design ]] \
      || miss "$what at 100 %: client ${cw}x$ch, frame ${w}x$h at $x,$y; designed $design"
  fi
  if [[ -n $shots ]]; then
    local file
    file=$shots/$class-${screen_w}x$screen_h-$scale-${what// /-}.png
    if command -v import >/dev/null; then
      import -window root "$file"
    else
      xwd -root -silent | convert xwd:- "$file"
    fi
  fi
}

# openbox's title font, from its configuration: "FILE POINTS".
title_font() {
  local rc=${XDG_CONFIG_HOME:-$HOME/.config}/openbox/rc.xml name size weight
  [[ -f $rc ]] || rc=/etc/xdg/openbox/rc.xml
  read -r name size weight < <(awk '/<font place="ActiveWindow">/ { on = 1 }
    on && /<name>/ { gsub(/.*<name>|<\/name>.*/, ""); n = $0 }
    on && /<size>/ { gsub(/.*<size>|<\/size>.*/, ""); s = $0 }
    on && /<weight>/ { gsub(/.*<weight>|<\/weight>.*/, ""); w = $0 }
    on && /<\/font>/ { print n, s, w; exit }' "$rc")
  echo "$(fc-match "${name:-sans}:${weight:-bold}" --format=%{file}) ${size:-8}"
}
read -r title_file title_points < <(title_font)

# The box's title whole in openbox's title bar: the client at least as wide
# as the title in openbox's font (at the server's 96 dpi) beside the icon,
# three buttons and two margins, each as wide as the bar is tall, measured
# from the frame.
title_room() {
  local id=$1 what=$2 title text ext left top bar cw need
  title=$(xdotool getwindowname "$id")
  text=$(convert -density 96 -font "$title_file" -pointsize "$title_points" "label:$title" \
    -format %w info:)
  ext=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
  read -r left _ top _ <<<"${ext:-0 0 0 0}"
  bar=$((top - left))
  read -r _ _ _ _ cw _ <<<"$(geometry "$id")"
  need=$((text + 6 * bar))
  echo "  $what: title «$title» needs $need px ($text px of text, a bar $bar px tall)"
  ((cw >= need)) || miss "$what at scale $scale: the title «$title» needs $need px, the" \
    "client is $cw px wide"
}

gone() {
  for _ in $(seq 50); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.1
  done
  fail "$2 did not close"
}

press() { xdotool key --delay 30 "$@"; }
write() { xdotool type --delay 30 "$1"; }
source "$(dirname "$0")/worked_example_keys.sh"
# Coordinates in the window's own pixels from the form's, at this scale.
at() { awk -v s="$scale" -v v="$1" 'BEGIN { printf "%d", v * s + 0.5 }'; }
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; }

point=$(locale decimal_point)

for scale in "${scales[@]}"; do
  echo "scale $scale"
  rm -f protokol.txt copy.txt
  QT_SCALE_FACTOR=$scale "$program" >"$log" 2>&1 &
  program_pid=$!
  main=$(new_window) || fail "the main window did not appear at scale $scale"
  check_window "$main" "main window"
  activate "$main"

  # A message box: an empty number of teeth calculated with.
  [[ $kind == tavrel ]] || press Tab
  press Return
  box=$(new_window "$main") || fail "no message box at scale $scale"
  check_window "$box" "message box"
  title_room "$box" "message box"
  press Escape
  gone "$box" "the message box"
  activate "$main"
  # The focus went to the field that failed first: the plunge calculator
  # reads the hob's data first, so the outside diameter; back to the number
  # of teeth past the variant list, the two buttons, S and m (B is shut for a
  # spur wheel).
  [[ $kind == tavrel ]] || press shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab

  if [[ $kind == tavrel2 ]]; then
    # The viewer, from «Варианты»: Z, m, S, then the button.
    press Tab Tab Tab space
    viewer=$(new_window "$main") || fail "the viewer did not appear at scale $scale"
    check_window "$viewer" "viewer"
    press Escape
    gone "$viewer" "the viewer"

    # The worked example typed in, then the protocol button below every other
    # control, scrolled to with the wheel over the form's margin and clicked.
    activate "$main"
    # Back to the wheel type list, where the typing starts.
    press shift+Tab shift+Tab shift+Tab shift+Tab
    type_worked_example
    press Return
    for _ in $(seq 50); do [[ -s protokol.txt ]] && break; sleep 0.1; done
    [[ -s protokol.txt ]] || fail "the calculation wrote no protocol at scale $scale"
    read -r _ _ _ _ _ client_h <<<"$(geometry "$main")"
    xdotool mousemove --sync --window "$main" "$(at 3)" $((client_h / 2))
    xdotool click --repeat 15 --delay 30 5
    sleep 0.3
    # «Посмотреть протокол…» at 213, 548, 253 x 25 of the form's 587.
    xdotool mousemove --window "$main" "$(at 339)" $((client_h - $(at 26))) click 1
    protocol=$(new_window "$main") || fail "the protocol button was not reached at scale $scale"
    check_window "$protocol" "protocol window"
    # Its save dialog, a copy saved, and the box that says so.
    press ctrl+s
    save=$(new_window "$main" "$protocol") || fail "the save dialog did not appear at scale $scale"
    check_window "$save" "save dialog"
    write copy
    press Return
    saved=$(new_window "$main" "$protocol" "$save") || fail "no box after the save at scale $scale"
    check_window "$saved" "saved box"
    title_room "$saved" "saved box"
    press Return
    gone "$saved" "the saved box"
    activate "$protocol"
    press Escape
    gone "$protocol" "the protocol window"
  else
    # The viewer, from «Выбор схемы»: Z, B, m, S, the calculation, then it.
    press Tab Tab Tab Tab Tab space
    viewer=$(new_window "$main") || fail "the viewer did not appear at scale $scale"
    check_window "$viewer" "viewer"
    press Escape
    gone "$viewer" "the viewer"

    # «Выбор файлов»: the picture-choice dialog, chosen from with its own button.
    activate "$main"
    press Tab Tab Tab space
    dialog=$(new_window "$main") || fail "the picture dialog did not appear at scale $scale"
    check_window "$dialog" "picture dialog"
    press Escape
    gone "$dialog" "the picture dialog"
    dialog=$(new_window "$main") || fail "the second picture dialog did not appear"
    press Escape
    gone "$dialog" "the second picture dialog"
  fi
  stop "$program_pid"
  program_pid=
done
((failures == 0)) || exit 1
echo "PASS"
