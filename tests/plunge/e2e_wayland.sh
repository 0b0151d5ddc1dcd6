#!/usr/bin/env bash
# The real tavrel2 in Wayland sessions (weston's headless compositor). Where
# the session offers X too (XWayland), the program runs on X, so its window is
# an X toplevel the compositor frames; where it offers only Wayland, it runs
# on the native Wayland platform, and so it does where the X display it is
# given takes the connection and never replies, saying so. No platform is
# asked for in these; asked for Wayland, then X, with a Wayland display that
# never replies, it runs on X.
# Usage: e2e_wayland.sh path/to/tavrel2
# Needs weston, Xwayland, xdotool, xwininfo, xprop and the Qt Wayland platform.
set -euo pipefail

if [[ "${1:-}" == "--inside" ]]; then
  # Inside a session: starts the program and prints the platform plugin it
  # mapped, once its window is up (X) or it has run a while (Wayland only).
  program=$2
  unset QT_QPA_PLATFORM
  [[ -z ${ASKED_PLATFORMS:-} ]] || export QT_QPA_PLATFORM=$ASKED_PLATFORMS
  [[ -z ${SILENT_WAYLAND:-} ]] || export WAYLAND_DISPLAY=$SILENT_WAYLAND
  if [[ -n ${SILENT_X:-} ]]; then
    DISPLAY=$SILENT_X "$program" >program.log 2>&1 &
  else
    "$program" >program.log 2>&1 &
  fi
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  if [[ -n ${DISPLAY:-} ]]; then
    window=
    for _ in $(seq 300); do
      window=$(xdotool search --onlyvisible --name 'Расчёт величины врезания' 2>/dev/null | head -n1) \
        && [[ -n $window ]] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [[ -n $window ]] || { echo "no window"; exit 0; }
    # Framed by the compositor's X window manager: a child of a frame window.
    parent=$(xwininfo -children -id "$window" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    [[ $parent != "$root" ]] && echo "framed"
    xprop -id "$window" WM_CLASS
  else
    # A while after its platform is mapped (after the probe's bound, where
    # a display kept silent).
    for _ in $(seq 300); do
      grep -q 'platforms/libq' "/proc/$pid/maps" 2>/dev/null && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    sleep 3
  fi
  kill -0 "$pid" 2>/dev/null || { echo "program ended"; exit 0; }
  grep -o 'platforms/libq[a-z-]*\.so' "/proc/$pid/maps" | sort -u
  exit 0
fi

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; cat out.txt program.log >&2 2>/dev/null || true; exit 1; }

timeout 60 "$here/../support/with-weston.sh" bash "$here/e2e_wayland.sh" --inside "$program" \
  >out.txt 2>&1 || fail "the XWayland session failed"
grep -qx 'platforms/libqxcb.so' out.txt || fail "with XWayland offered, not on the X platform"
grep -q 'libqwayland' out.txt && fail "with XWayland offered, the Wayland platform was loaded"
grep -qx framed out.txt || fail "the window is not framed by the compositor"
grep -q '^WM_CLASS(STRING) = "tavrel2"' out.txt || fail "no X window of tavrel2"
echo "XWayland: $(tr '\n' ' ' <out.txt)"

timeout 60 "$here/../support/with-weston.sh" --wayland-only bash "$here/e2e_wayland.sh" --inside \
  "$program" >out.txt 2>&1 || fail "the Wayland-only session failed"
grep -q 'platforms/libqwayland' out.txt || fail "with only Wayland, not on the Wayland platform"
! grep -q -i -E 'error|fail|abort' program.log || fail "the program reported: $(cat program.log)"
echo "Wayland only: $(tr '\n' ' ' <out.txt)"

# An X display that never replies beside the Wayland one.
python3 "$here/../support/silent_display.py" silent.ready "$work/stalled-wayland" &
silent=$!
trap 'kill "$silent" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 300); do
  [[ -s silent.ready ]] && break
  kill -0 "$silent" 2>/dev/null || break
  sleep 0.1
done
[[ -s silent.ready ]] || fail "the silent display did not start"
stalled=$(cat silent.ready)
SILENT_X=":$stalled" timeout 90 "$here/../support/with-weston.sh" --wayland-only bash \
  "$here/e2e_wayland.sh" --inside "$program" >out.txt 2>&1 || fail "the session with a silent X failed"
grep -q 'platforms/libqwayland' out.txt || fail "with X silent, not on the Wayland platform"
grep -qxF "Окна программы открываются на дисплее Wayland «wayland-tavrel»: нет ответа от дисплея X «:$stalled» (DISPLAY) за 5 с." \
  program.log || fail "the silent X display is not named: $(cat program.log)"
echo "X silent, Wayland: $(tr '\n' ' ' <out.txt)"

ASKED_PLATFORMS='wayland;xcb' SILENT_WAYLAND="$work/stalled-wayland" timeout 90 \
  "$here/../support/with-weston.sh" bash "$here/e2e_wayland.sh" --inside "$program" >out.txt 2>&1 \
  || fail "the session with a silent Wayland display failed"
grep -qx 'platforms/libqxcb.so' out.txt || fail "with Wayland silent, not on the X platform"
grep -q 'libqwayland' out.txt && fail "with Wayland silent, the Wayland platform was loaded"
grep -qx "Окна программы открываются на дисплее X «:[0-9]*»: нет ответа от дисплея Wayland «$work/stalled-wayland» (WAYLAND_DISPLAY) за 5 с\." \
  program.log || fail "the silent Wayland display is not named: $(cat program.log)"
echo "Wayland silent, X: $(tr '\n' ' ' <out.txt)"
echo PASS
