#!/usr/bin/env bash
# The real tavrel2 under Xvfb: the worked example typed with the keyboard in
# the form's tab order, the calculation run with Enter, the protocol checked.
# Usage: e2e_worked_example.sh path/to/tavrel2
set -euo pipefail

# On an X server of its own, in a fresh working folder.
[[ -n ${TAVREL_UNDER_XVFB:-} ]] \
  || exec timeout 90 "$(dirname "$0")/../support/with-xvfb.sh" --test "$0" "$(realpath "$1")"
program=$1
# Fractions are typed with the locale's decimal separator.
point=$(locale decimal_point)

"$program" >program.log 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
fail() { echo "FAIL: $*" >&2; cat program.log >&2 || true; exit 1; }
source "$(dirname "$0")/e2e_keys.sh"
window=$(wait_window 'Расчёт величины врезания')
# Key events queue behind the focus change, so typing can start at once.
xdotool windowfocus --sync "$window"
type_worked_example
press Return
# Done when the protocol is there and its size has stopped changing.
wait_file protokol.txt
[[ -f protokol.txt ]] || fail "protokol.txt was not written"
lines=$(grep -c $'\r$' protokol.txt || true)
[[ $lines -eq 31 && $(wc -l <protokol.txt) -eq 31 ]] || fail "protokol.txt has $lines CR LF lines, not 31"
line30=$(sed -n 30p protokol.txt | tr -d '\r')
[[ $line30 == *'dvr: 5.146 '* ]] || fail "line 30 reads: $(iconv -f CP1251 -t UTF-8 <<<"$line30")"
line4=$(sed -n 4p protokol.txt | tr -d '\r' | iconv -f CP1251 -t UTF-8)
[[ $line4 == *'Косозубое колесо' ]] || fail "line 4 reads: $line4"
echo "PASS: $line30"
