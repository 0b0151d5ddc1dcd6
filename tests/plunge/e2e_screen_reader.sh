#!/usr/bin/env bash
# The real tavrel2 under Xvfb as a screen reader reads it through AT-SPI:
# every field and drop-down list of the main window by its label and its
# value, as it starts and once the worked example is typed.
# Usage: e2e_screen_reader.sh path/to/tavrel2
set -euo pipefail
support=$(dirname "$0")/../support
source "$support/screen_reader.sh"
# On an X server of its own, in a fresh working folder, with the buses of a
# screen reader's session.
in_reader_session "$0" "$@"
program=$1
# Fractions are typed with the locale's decimal separator.
point=$(locale decimal_point)

start_program "$program"
source "$(dirname "$0")/e2e_keys.sh"
source "$(dirname "$0")/form_readings.sh"
title='Расчёт величины врезания'
window=$(wait_window "$title")

# A spur wheel at first: the spur variants' list is the one shown.
reads_as "$title" < <(designed_reading)

# A helical wheel: the label names the helical variants' list now shown.
xdotool windowfocus --sync "$window"
type_example
reads_as "$title" < <(example_reading)
echo "PASS: every field and list reads its label and its value"
