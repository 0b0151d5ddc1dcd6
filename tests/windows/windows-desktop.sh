#!/usr/bin/env bash
# Runs a Windows program under Wine as on a Windows PC's desktop: Qt's own
# windows platform, so GDI's fonts (the Windows PC's fonts of the prefix), on
# an Xvfb screen of WxH pixels at DPI dots an inch (Windows' display scale:
# 96 is 100 %, 120 is 125 %, 144 is 150 %), whose work area leaves out a strip
# at the top and a task bar at the bottom, as the panels of the Linux
# work-area tests do. No window manager runs: Wine draws the windows' frames
# and places them itself, as Windows does (TAVREL_WINE_OWN_FRAMES), within
# the work area the root window announces (_NET_WORKAREA).
# Usage: windows-desktop.sh WxH DPI PROGRAM.exe [ARGUMENT...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[[ -n ${TAVREL_UNDER_XVFB:-} ]] || {
  [[ $# -ge 3 ]] || { echo "usage: $0 WxH DPI PROGRAM.exe [ARGUMENT...]" >&2; exit 2; }
  exec "$here/../support/with-xvfb.sh" --screen "$1x24" --test "$0" "$@"
}
screen=$1 dpi=$2
shift 2
read -r width height <<<"${screen/x/ }"
top=32 bottom=28
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, $top, $width, $((height - top - bottom))"
echo "screen $screen at $dpi dpi, work area ${width}x$((height - top - bottom)) at 0,$top"
export QT_QPA_PLATFORM=windows TAVREL_WINE_DPI=$dpi TAVREL_WINE_OWN_FRAMES=1
unset QT_QPA_FONTDIR QT_SCALE_FACTOR
exec "$here/run-under-wine.sh" "$@"
