#!/usr/bin/env bash
# Shows the windows build's Qt check (a Cyrillic label) under Wine on an Xvfb
# display of its own, with Qt's own Windows platform, and saves a screenshot
# of the display as PNG. Exits with the check's status.
# Usage: tests/windows/qt-check-screenshot.sh [BUILD_DIR [OUT.png]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-windows}
out=$(realpath -m "${2:-$build/qt_check.png}")
exe=$build/bin/qt_check.exe
[ -f "$exe" ] || { echo "$exe is missing: cmake --build --preset windows" >&2; exit 2; }
export TAVREL_QT_CHECK_EXE=$exe TAVREL_QT_CHECK_PNG=$out TAVREL_WINE_RUN=$here/run-under-wine.sh
exec "$here/../support/with-xvfb.sh" --screen 640x240x24 bash -c '
  set -euo pipefail
  "$TAVREL_WINE_RUN" "$TAVREL_QT_CHECK_EXE" "" 8000 &
  check=$!
  # The window appears once the prefix is copied (the first time made) and the
  # program started.
  for _ in $(seq 120); do
    xdotool search --name "величины" >/dev/null 2>&1 && break
    sleep 0.5
  done
  sleep 2
  xwd -root -silent | convert xwd:- "png:$TAVREL_QT_CHECK_PNG"
  wait $check
'
