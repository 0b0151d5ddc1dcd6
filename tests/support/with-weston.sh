#!/usr/bin/env bash
# Runs a command in a Wayland session of its own: weston's headless backend,
# with its XWayland module unless --wayland-only. The command gets
# XDG_RUNTIME_DIR, WAYLAND_DISPLAY and XDG_SESSION_TYPE=wayland, and DISPLAY
# when X is offered; the compositor is stopped when the command ends, and its
# exit status returned. Headless weston has no seat: no key or pointer event
# reaches a window, so a session here can be looked at, not typed into.
# Usage: with-weston.sh [--wayland-only] COMMAND [ARG...]
set -euo pipefail

xwayland=1
if [[ "${1:-}" == "--wayland-only" ]]; then
  xwayland=0
  shift
fi
[[ $# -gt 0 ]] || { echo "usage: with-weston.sh [--wayland-only] COMMAND [ARG...]" >&2; exit 2; }

dir=$(mktemp -d)
chmod 700 "$dir"
compositor= command=
stop() {
  [[ -n "$1" ]] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$command"
  stop "$compositor"
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

export XDG_RUNTIME_DIR=$dir
socket=wayland-tavrel
options=(--backend=headless-backend.so --socket="$socket" --width=1280 --height=1024 --idle-time=0)
((xwayland)) && options+=(--xwayland)
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET
weston "${options[@]}" --log="$dir/weston.log" >/dev/null 2>&1 &
compositor=$!
# Ready once its socket is there and, with XWayland, once it names its display.
number=
for _ in $(seq 300); do
  if [[ -S $dir/$socket ]]; then
    ((xwayland)) || break
    number=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$dir/weston.log" | head -n1)
    [[ -n $number ]] && break
  fi
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.1
done
started=1
[[ -S $dir/$socket ]] || started=0
((xwayland)) && [[ -z $number ]] && started=0
if ((!started)); then
  echo "with-weston.sh: weston did not start" >&2
  cat "$dir/weston.log" >&2
  exit 1
fi
# As a desktop's Wayland session announces itself.
export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
((xwayland)) && export DISPLAY=":$number"
# In the background, so that a signal to this script stops the command too.
"$@" <&0 &
command=$!
status=0
wait "$command" || status=$?
command=
exit "$status"
