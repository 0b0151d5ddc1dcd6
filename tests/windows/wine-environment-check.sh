#!/usr/bin/env bash
# run-under-wine.sh run by hand, as outside CTest: with no pristine prefix
# there yet, three runs started at once make one between them and each runs in
# a copy of its own; the QT_* variables reach the Windows program (cmd.exe)
# unchanged, quotes, backslashes, percent signs and Cyrillic letters
# included, and a caller's QT_FORCE_STDERR_LOGGING wins over the default one;
# the pristine prefix keeps none of them.
# Usage: wine-environment-check.sh path/to/run-under-wine.sh
set -euo pipefail
wine_run=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
export TAVREL_WINE_PREFIXES=$work/prefixes TAVREL_WINE_LANG=ru_RU.UTF-8
value='offscreen:configfile="Z:\сборка\a b.json" %PATH% ;=x Расчёт №5 €'
pids=()
for run in 1 2 3; do
  if [[ $run == 1 ]]; then logging=0; else logging=; fi
  (
    [[ -z $logging ]] || export QT_FORCE_STDERR_LOGGING=$logging
    QT_TAVREL_CHECK="$value $run" exec "$wine_run" cmd /c set QT_
  ) >"$work/out$run" 2>"$work/err$run" &
  pids+=($!)
done
for run in 1 2 3; do
  wait "${pids[run - 1]}" || fail "run $run exited with $?: $(cat "$work/err$run")"
  # cmd.exe writes to a pipe in the ANSI code page, 1251 under this LANG.
  got=$(iconv -f CP1251 -t UTF-8 "$work/out$run" | tr -d '\r')
  if [[ $run == 1 ]]; then logging=0; else logging=1; fi
  expected=$(printf '%s\n' "QT_FORCE_STDERR_LOGGING=$logging" "QT_TAVREL_CHECK=$value $run")
  [[ $got == "$expected" ]] || fail "run $run saw «$got», expected «$expected»"
done
prefixes=$(cd "$TAVREL_WINE_PREFIXES" && find . -mindepth 1 -maxdepth 1 -type d | sort)
[[ $prefixes == ./ru_RU.UTF-8 ]] || fail "the prefixes' folder holds $(tr '\n' ' ' <<<"$prefixes")"
! grep -q QT_ "$TAVREL_WINE_PREFIXES/ru_RU.UTF-8/user.reg" ||
  fail "the pristine prefix took variables of a run"
echo "PASS: three runs, one pristine prefix, the variables as given"
