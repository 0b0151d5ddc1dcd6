#!/usr/bin/env bash
# A real program under Xvfb as a screen reader reads it through AT-SPI: every
# field and drop-down list of its main window by its label and its value, as
# it starts and once its example is typed. The program's own readings and
# typing come from its form_readings.sh (designed_reading, type_example,
# example_reading).
# Usage: e2e_screen_reader.sh path/to/form_readings.sh path/to/program
set -euo pipefail
support=$(dirname "$0")
source "$support/screen_reader.sh"
# On an X server of its own, in a fresh working folder, with the buses of a
# screen reader's session.
in_reader_session "$0" "$@"
readings=$1 program=$2
# Fractions are typed with the locale's decimal separator.
point=$(locale decimal_point)

start_program "$program"
source "$support/../plunge/e2e_keys.sh"
source "$readings"
title='Расчёт величины врезания'
window=$(wait_window "$title")

# As the program starts: the designed empty form.
reads_as "$title" < <(designed_reading)

xdotool windowfocus --sync "$window"
type_example
reads_as "$title" < <(example_reading)
echo "PASS: every field and list reads its label and its value"
