#!/usr/bin/env bash
# Started outside any graphical session, or with a display that does not
# answer, the program says so in one Russian line and fails plainly with the
# same status, with no abort and no core, whatever platform was asked for. A
# display that takes the connection and never replies is given up within the
# probe's few seconds, and named.
# Usage: no_display.sh path/to/program
set -uo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
silent=
trap '[[ -z $silent ]] || kill "$silent" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; cat err.txt >&2; exit 1; }

# A Wayland socket name with nothing listening, and an X display number no
# server has (its socket would be /tmp/.X11-unix/X999).
mkdir runtime
chmod 700 runtime
[ ! -e /tmp/.X11-unix/X999 ] || { echo "SKIP: an X server runs on :999"; exit 0; }

# An X display and a Wayland socket that accept and never reply.
python3 "$here/../support/silent_display.py" silent.ready "$work/runtime/stalled" &
silent=$!
for _ in $(seq 300); do
  [[ -s silent.ready ]] && break
  kill -0 "$silent" 2>/dev/null || break
  sleep 0.1
done
[[ -s silent.ready ]] || { echo "FAIL: the silent display did not start" >&2; exit 1; }
stalled=$(cat silent.ready)
# The probe's bound.
bound=5

# case name | variables set (the display variables are unset first) | what the line must name
cases=(
  "no display||не заданы переменные окружения DISPLAY и WAYLAND_DISPLAY"
  "X display that does not answer|DISPLAY=:999|нет связи с дисплеем X «:999»"
  "Wayland socket with nothing behind|WAYLAND_DISPLAY=gone XDG_RUNTIME_DIR=$work/runtime|нет связи с дисплеем Wayland «gone»"
  "neither answers|DISPLAY=:999 WAYLAND_DISPLAY=gone XDG_RUNTIME_DIR=$work/runtime|нет связи с дисплеем X «:999» (DISPLAY), нет связи с дисплеем Wayland «gone»"
  "X display that never replies|DISPLAY=:$stalled|нет ответа от дисплея X «:$stalled» (DISPLAY) за $bound с"
  "Wayland socket that never replies|WAYLAND_DISPLAY=stalled XDG_RUNTIME_DIR=$work/runtime|нет ответа от дисплея Wayland «stalled» (WAYLAND_DISPLAY) за $bound с"
)
statuses=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name environment named <<<"$entry"
  read -r -a environment <<<"$environment"
  for platform in unset xcb 'wayland;xcb'; do
    set --
    [[ $platform == unset ]] || set -- QT_QPA_PLATFORM="$platform"
    (ulimit -c 0
     exec env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM \
       "${environment[@]}" "$@" LC_ALL=C.UTF-8 timeout 40 "$program") \
      >out.txt 2>err.txt </dev/null
    status=$?
    what="[$name, platform $platform]"
    (( status != 0 )) || fail "$what exit status 0 without a display"
    (( status < 124 )) || fail "$what exit status $status: killed, aborted or timed out"
    statuses+=("$status")
    [[ $(wc -l <err.txt) -eq 1 ]] || fail "$what not one line on stderr"
    grep -q '^Не найден графический дисплей: ' err.txt || fail "$what no Russian line"
    grep -q '; программу нужно запускать в графическом сеансе\.$' err.txt \
      || fail "$what the line does not say what to do"
    # The display asked for is named; with X asked alone Wayland is not.
    if [[ $platform == xcb && $name != "no display" ]]; then
      grep -q "нет связи с дисплеем X «:999»\|нет ответа от дисплея X «:$stalled»\|не задана переменная окружения DISPLAY" err.txt \
        || fail "$what the X display is not named"
      ! grep -q Wayland err.txt || fail "$what Wayland named though only X was asked for"
    else
      grep -qF "$named" err.txt || fail "$what the line does not name: $named"
    fi
    [[ ! -s out.txt ]] || fail "$what output on stdout"
  done
done
[[ $(printf '%s\n' "${statuses[@]}" | sort -u | wc -l) -eq 1 ]] \
  || fail "exit statuses differ between the cases: ${statuses[*]}"
echo "PASS: every case exits with status ${statuses[0]} and one Russian line"
