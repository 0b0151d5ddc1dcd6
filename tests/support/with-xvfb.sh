#!/usr/bin/env bash
# Runs a command on its own Xvfb display: the server picks a free display
# number itself (-displayfd), so any number of these can run at once.
# Usage: with-xvfb.sh [--screen WxHxD] COMMAND [ARG...]
# The command gets DISPLAY; the server is stopped when the command ends, and
# the command's exit status is returned.
set -euo pipefail

screen=1280x1024x24
if [[ "${1:-}" == "--screen" ]]; then
  screen=$2
  shift 2
fi
[[ $# -gt 0 ]] || { echo "usage: with-xvfb.sh [--screen WxHxD] COMMAND [ARG...]" >&2; exit 2; }

dir=$(mktemp -d)
server= command=
stop() {
  [[ -n "$1" ]] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$command"
  stop "$server"
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" \
  >"$dir/xvfb.log" 2>&1 &
server=$!
# The server writes its display number once it accepts clients.
number=
if ! read -r -t 30 number <"$dir/display" || [[ -z "$number" ]]; then
  echo "with-xvfb.sh: Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
# In the background, so that a signal to this script stops the command too.
"$@" <&0 &
command=$!
status=0
wait "$command" || status=$?
command=
exit "$status"
