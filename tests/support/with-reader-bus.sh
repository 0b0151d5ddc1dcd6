#!/usr/bin/env bash
# Runs a command in a session as a screen reader has it: a D-Bus session bus
# of its own with AT-SPI's accessibility bus started on it, and the programs'
# Qt talking to that bus (a screen reader turns it on through the bus,
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON does so here). Needs DISPLAY; the buses
# and their sockets end with the command, whose exit status is returned.
# Usage: with-reader-bus.sh COMMAND [ARG...]
set -euo pipefail
[[ $# -gt 0 ]] || { echo "usage: with-reader-bus.sh COMMAND [ARG...]" >&2; exit 2; }

if [[ -z ${TAVREL_READER_BUS:-} ]]; then
  # AT-SPI keeps its bus's socket in the runtime folder: one of this run's.
  runtime=$(mktemp -d)
  session=
  cleanup() {
    if [[ -n $session ]]; then
      kill "$session" 2>/dev/null || true
      wait "$session" 2>/dev/null || true
    fi
    rm -rf "$runtime"
  }
  trap cleanup EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  # In the background, so that a signal to this script ends the session too.
  XDG_RUNTIME_DIR=$runtime TAVREL_READER_BUS=1 dbus-run-session -- "$0" "$@" <&0 &
  session=$!
  status=0
  wait "$session" || status=$?
  session=
  exit "$status"
fi

# The accessibility bus is started on its first request; a busy machine may
# take a while.
started=
for _ in $(seq 60); do
  if dbus-send --session --print-reply=literal --reply-timeout=10000 --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    started=1
    break
  fi
  sleep 0.5
done
[[ -n $started ]] || { echo "with-reader-bus.sh: AT-SPI's bus did not start" >&2; exit 1; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$@"
