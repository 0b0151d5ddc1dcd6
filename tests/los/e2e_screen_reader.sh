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
source "$(dirname "$0")/form_readings.sh"
title='Расчёт величины врезания'
window=$(wait_window "$title")

# A spur wheel at first: the spur variants' list is the one shown.
reads_as "$title" < <(designed_reading)

xdotool windowfocus --sync "$window"
type_example
reads_as "$title" < <(example_reading)
echo "PASS: every field and list reads its label and its value"
