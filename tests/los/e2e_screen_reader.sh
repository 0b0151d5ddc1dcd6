#!/usr/bin/env bash
# The real tavrel under Xvfb as a screen reader reads it through AT-SPI:
# every field and drop-down list of the main window by its label and its
# value, as it starts and once a helical wheel's data are typed.
# Usage: e2e_screen_reader.sh path/to/tavrel
set -euo pipefail
support=$(dirname "$0")/../support
source "$support/screen_reader.sh"
# On an X server of its own, in a fresh working folder, with the buses of a
# screen reader's session.
in_reader_session "$0" "$@"
program=$1

start_program "$program"
source "$(dirname "$0")/../plunge/e2e_keys.sh"
title='Расчёт величины врезания'
window=$(wait_window "$title")

# A spur wheel at first: the spur variants' list is the one shown.
reads_as "$title" <<'READ'
Выберите тип обрабатываемого колеса: Прямозубое колесо
Число зубьев колеса:
Угол наклона зубьев В1:
Модуль:
Величина подачи (встречное: -S, попутное: +S):
Номер варианта обработки: 1
READ

# The focus starts at the number of teeth; Tab walks Z, B, m, S, past the two
# buttons to the wheel type and on to the variants of the kind shown.
xdotool windowfocus --sync "$window"
write 40; press Tab
write 20; press Tab
write 4; press Tab
write 2
press Tab Tab Tab Down              # Косозубое колесо
press Tab Down                      # the helical variants: 2
reads_as "$title" <<'READ'
Выберите тип обрабатываемого колеса: Косозубое колесо
Число зубьев колеса: 40
Угол наклона зубьев В1: 20
Модуль: 4
Величина подачи (встречное: -S, попутное: +S): 2
Номер варианта обработки: 2
READ
echo "PASS: every field and list reads its label and its value"
