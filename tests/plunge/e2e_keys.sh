# What the plunge calculator's end-to-end tests share, sourced after the
# program was started: finding its windows and typing the worked example.
# Needs fail() and, for the typing, point (the locale's decimal separator).
source "$(dirname "${BASH_SOURCE[0]}")/worked_example_keys.sh"

# The id of the visible window named NAME (a pattern, as xdotool reads it),
# polled more often than search --sync does; fails after about 30 s.
wait_window() {
  local name=$1 found=
  for _ in $(seq 600); do
    found=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1) && [[ -n $found ]] && break
    sleep 0.05
  done
  [[ -n $found ]] || fail "no window «$name» appeared"
  echo "$found"
}

# Waits until no visible window is named NAME.
wait_gone() {
  for _ in $(seq 600); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  fail "the window «$1» is still there"
}

press() { xdotool key --delay 20 "$@"; }
write() { xdotool type --delay 20 "$1"; }


# Waits until FILE exists and its size has stopped changing.
wait_file() {
  local size=-1 now
  for _ in $(seq 200); do
    now=$(stat -c %s "$1" 2>/dev/null || echo -1)
    [[ $now -gt 0 && $now -eq $size ]] && return 0
    size=$now
    sleep 0.05
  done
  fail "$1 was not written"
}
