# What the screen-reader end-to-end tests share: their start under a screen
# reader's session, the program's start and end, and the reading itself.

# Until the calling script runs on an X server of its own (in a fresh working
# folder) with the buses of a screen reader's session, runs it again there.
# Call with the script's own path and its arguments, each a file.
in_reader_session() {
  local script=$1 support files=()
  shift
  support=$(dirname "${BASH_SOURCE[0]}")
  # The files given, by paths that hold in the fresh working folder too.
  for file in "$@"; do files+=("$(realpath "$file")"); done
  [[ -n ${TAVREL_UNDER_XVFB:-} ]] \
    || exec timeout 200 "$support/with-xvfb.sh" --test "$script" "${files[@]}"
  [[ -n ${TAVREL_READER_BUS:-} ]] || exec "$support/with-reader-bus.sh" "$script" "$@"
}

# Starts the program $1, its process id in pid, ended on the way out.
start_program() {
  "$1" >program.log 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
}

fail() { echo "FAIL: $*" >&2; cat program.log >&2 || true; exit 1; }

# Waits until the window TITLE reads, through AT-SPI, as the lines given on
# standard input, each a field's or a list's label, a colon and its value.
reads_as() {
  cat >expected-reading.txt
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/screen_reader.py" "$pid" "$1" \
    expected-reading.txt || fail "the window «$1» does not read as expected"
}
