# What the screen-reader end-to-end tests share, sourced once the program is
# started under with-reader-bus.sh, its process id in pid. Needs fail().

# Waits until the window TITLE reads, through AT-SPI, as the lines given on
# standard input, each a field's or a list's label, a colon and its value.
reads_as() {
  cat >expected-reading.txt
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/screen_reader.py" "$pid" "$1" \
    expected-reading.txt || fail "the window «$1» does not read as expected"
}
