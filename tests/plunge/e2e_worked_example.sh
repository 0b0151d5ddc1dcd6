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
# Polled more often than search --sync does.
window=
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name 'Расчёт величины врезания' | head -n1) && break
  sleep 0.05
done
[[ -n "$window" ]] || fail "the main window did not appear"
# Key events queue behind the focus change, so typing can start at once.
xdotool windowfocus --sync "$window"
press() { xdotool key --delay 20 "$@"; }
write() { xdotool type --delay 20 "$1"; }
# Focus starts on the wheel type list.
press Down                         # Косозубое колесо
press Tab; write 40                # Z
press Tab; write 20                # B, the "0" is selected on entry
press Tab; write 4                 # m
press Tab; write 2                 # S
press Tab Tab Tab Down             # past the two picture buttons to the helical variants: 2
press Tab; write 100               # da0
press Tab; write 12                # z0
press Tab; write 10                # a0
press Tab; write 1                 # i
press Tab; write "0${point}2"      # tau
press Tab; write 1                 # ha1
press Tab; write "0${point}25"     # ca1
press Return
# Done when the protocol is there and its size has stopped changing.
size=-1
for _ in $(seq 200); do
  now=$(stat -c %s protokol.txt 2>/dev/null || echo -1)
  [[ $now -gt 0 && $now -eq $size ]] && break
  size=$now
  sleep 0.05
done
[[ -f protokol.txt ]] || fail "protokol.txt was not written"
lines=$(grep -c $'\r$' protokol.txt || true)
[[ $lines -eq 31 && $(wc -l <protokol.txt) -eq 31 ]] || fail "protokol.txt has $lines CR LF lines, not 31"
line30=$(sed -n 30p protokol.txt | tr -d '\r')
[[ $line30 == *'dvr: 5.146 '* ]] || fail "line 30 reads: $(iconv -f CP1251 -t UTF-8 <<<"$line30")"
line4=$(sed -n 4p protokol.txt | tr -d '\r' | iconv -f CP1251 -t UTF-8)
[[ $line4 == *'Косозубое колесо' ]] || fail "line 4 reads: $line4"
echo "PASS: $line30"
