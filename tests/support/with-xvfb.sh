#!/usr/bin/env bash
# Runs a command on its own Xvfb display: the server picks a free display
# number itself (-displayfd), so any number of these can run at once.
# Usage: with-xvfb.sh [--screen WxHxD] [--test] COMMAND [ARG...]
# The command gets DISPLAY and no WAYLAND_DISPLAY; the server is stopped when
# the command ends, and the command's exit status is returned.
# --test is the prologue of the end-to-end tests: the environment's locale must
# be generated (the programs show its decimal separator), QT_QPA_PLATFORM is
# unset so Qt draws on this server, and the command runs in a fresh working
# folder of its own, removed at the end, with TAVREL_UNDER_XVFB=1 set. A test script starts with
#   [[ -n ${TAVREL_UNDER_XVFB:-} ]] || exec with-xvfb.sh --test "$0" ARG...
# passing its arguments as absolute paths.
set -euo pipefail

usage="usage: with-xvfb.sh [--screen WxHxD] [--test] COMMAND [ARG...]"
screen=1280x1024x24 test=
while [[ $# -gt 0 ]]; do
  case $1 in
    --screen) screen=$2; shift 2 ;;
    --test) test=1; shift ;;
    *) break ;;
  esac
done
[[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }

if [[ -n $test ]]; then
  if [[ -n $(locale 2>&1 >/dev/null) ]]; then
    echo "FAIL: the locale ${LC_ALL:-${LANG:-}} is not generated on this machine" >&2
    exit 1
  fi
  # The command is named from the folder it is started in.
  [[ $1 != */* ]] || set -- "$(realpath "$1")" "${@:2}"
fi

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
if [[ -n $test ]]; then
  unset QT_QPA_PLATFORM
  mkdir "$dir/work"
  cd "$dir/work"
  export TAVREL_UNDER_XVFB=1
fi
# In the background, so that a signal to this script stops the command too.
"$@" <&0 &
command=$!
status=0
wait "$command" || status=$?
command=
exit "$status"
