#!/usr/bin/env bash
# The real tavrel2 under Xvfb, with keys only: the worked example typed and
# run, the protocol opened, a copy saved with Ctrl+S, the protocol printed
# with Ctrl+P into the PDF file the printer set-up offers (a machine with no
# spooler: printing into a file is all there is), the window closed from its
# «Закрыть» button reached by Tab.
# Usage: e2e_protocol_keys.sh path/to/tavrel2
set -euo pipefail

# On an X server of its own, in a fresh working folder.
[[ -n ${TAVREL_UNDER_XVFB:-} ]] \
  || exec timeout 100 "$(dirname "$0")/../support/with-xvfb.sh" --test "$0" "$(realpath "$1")"
program=$1
point=$(locale decimal_point)
# Nobody's settings get in; the spooler's socket leads nowhere.
export HOME=$PWD/home XDG_CONFIG_HOME=$PWD/home/.config CUPS_SERVER=$PWD/no-spooler.sock
mkdir -p "$HOME"

"$program" >program.log 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')" >&2
  cat program.log >&2 || true
  exit 1
}
source "$(dirname "$0")/e2e_keys.sh"

main=$(wait_window '^Расчёт величины врезания$')
xdotool windowfocus --sync "$main"
type_worked_example
press Return
wait_file protokol.txt
# From ca1 past «Произвести расчёт» to «Посмотреть протокол», enabled now.
press Tab Tab Return
protocol=$(wait_window '^Протокол$')
xdotool windowfocus --sync "$protocol"

# Ctrl+S: the save dialog opens in the current folder; a name typed alone
# gets the .txt of the first file type.
press ctrl+s
save=$(wait_window '^Сохранить')
xdotool windowfocus --sync "$save"
write copy
press Return
wait_file copy.txt
cmp -s protokol.txt copy.txt || fail "the copy differs from protokol.txt"
done_box=$(wait_window '^Расчет$')
xdotool windowfocus --sync "$done_box"
press Return
wait_gone '^Расчет$'

# Ctrl+P: the printer set-up, accepted with Enter as it stands.
xdotool windowfocus --sync "$protocol"
press ctrl+p
setup=$(wait_window '^Настройка печати$')
xdotool windowfocus --sync "$setup"
press Return
wait_gone '^Настройка печати$'
pdf=
for _ in $(seq 200); do
  pdf=$(find "$PWD" -name '*.pdf' -size +0 | head -n1)
  [[ -n $pdf ]] && break
  sleep 0.05
done
[[ -n $pdf ]] || fail "no PDF was printed"
wait_file "$pdf"
printed=$(pdftotext -enc UTF-8 "$pdf" - 2>/dev/null || true)
[[ $printed == *'dvr: 5.146'* ]] || fail "the printout does not hold dvr: $printed"
! xdotool search --onlyvisible --name '^Расчет$' >/dev/null 2>&1 \
  || fail "printing showed a message"

# Tab from the text to «Сохранить», «Печать», «Закрыть»; Space presses it.
xdotool windowfocus --sync "$protocol"
press Tab Tab Tab space
wait_gone '^Протокол$'
kill -0 "$pid" 2>/dev/null || fail "the program ended with the protocol window"
xdotool search --onlyvisible --name '^Расчёт величины врезания$' >/dev/null \
  || fail "the main window is gone"
echo "PASS: saved $(basename "$(pwd)")/copy.txt, printed ${pdf#"$PWD"/}"
