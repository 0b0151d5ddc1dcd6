#!/usr/bin/env bash
# Started outside any graphical session, the program says so in one Russian
# line and fails plainly, with no abort and no core.
# Usage: no_display.sh path/to/program
set -uo pipefail

program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; cat err.txt >&2; exit 1; }

for platform in unset xcb 'wayland;xcb'; do
  if [[ $platform == unset ]]; then
    set -- -u QT_QPA_PLATFORM
  else
    set -- QT_QPA_PLATFORM="$platform"
  fi
  (ulimit -c 0; exec env -u DISPLAY -u WAYLAND_DISPLAY "$@" LC_ALL=C.UTF-8 timeout 20 "$program") \
    >out.txt 2>err.txt </dev/null
  status=$?
  (( status != 0 )) || fail "[$platform] exit status 0 without a display"
  (( status < 124 )) || fail "[$platform] exit status $status: killed or timed out"
  [[ $(wc -l <err.txt) -eq 1 ]] || fail "[$platform] not one line on stderr"
  grep -q '^Не найден графический дисплей' err.txt || fail "[$platform] no Russian line"
  [[ ! -s out.txt ]] || fail "[$platform] output on stdout"
done
echo "PASS: $(cat err.txt)"
