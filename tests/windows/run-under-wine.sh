#!/usr/bin/env bash
# Runs a Windows program (the first argument, with the rest as its arguments)
# under Debian's 64-bit Wine in a fresh Wine prefix of its own, removed
# afterwards, and exits with the program's status. The windows build's CTest
# runs its test programs through it (CMAKE_CROSSCOMPILING_EMULATOR).
#
# The fresh prefix is a copy of the pristine one of its LANG (wine-prefix.sh:
# wineboot and a Windows PC's fonts, made once for each CTest run by the
# fixture windows_wine_prefix_*, or here on the first run by hand), so each run
# starts from the same clean state, with a wineserver of its own.
#
# The program finds the mingw runtime's and the cross-built Qt's DLLs through
# WINEPATH (TAVREL_WINDOWS_PREFIX, by default the one cmake/mingw-w64.cmake
# picks). LANG is ru_RU.UTF-8 (or TAVREL_WINE_LANG), from which Wine takes the
# Russian code page 1251 and the Russian regional settings. Wine passes no QT_*
# variable on to a Windows program, so the caller's go into the prefix's
# HKCU\Environment, written into its registry file before Wine starts;
# QT_FORCE_STDERR_LOGGING=1 among them (unless the caller sets it otherwise),
# so that Qt's messages reach stderr, not OutputDebugString.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM.exe [ARGUMENT...]" >&2; exit 2; }
wine=${TAVREL_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
[ -x "$wine" ] || { echo "$wine is missing: scripts/install-deps.sh scripts/packages-windows.txt" >&2; exit 2; }

if [ -z "${TAVREL_WINDOWS_PREFIX:-}" ]; then
  TAVREL_WINDOWS_PREFIX=${TAVREL_WINDOWS_DEPS:-/var/cache/tavrel/windows-deps}/current/prefix
fi
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export WINEPATH="$(cd "$TAVREL_WINDOWS_PREFIX/bin" 2>/dev/null && pwd || true);$runtime;$pthread"

here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-wine.XXXXXX")
export WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer prompts, should Wine ever update the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes the program's locale and code page from LANG (LC_ALL would win).
export LANG=${TAVREL_WINE_LANG:-ru_RU.UTF-8}
unset LC_ALL LC_CTYPE LC_NUMERIC LC_MESSAGES
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  # The wineserver's temporary folder, which is this prefix's alone.
  local server
  server=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)
  [[ ! $server =~ ^wine-[A-Za-z0-9]+$ ]] || rm -rf "/tmp/$server"
  rm -rf "$scratch"
}
trap cleanup EXIT

TAVREL_WINE_LANG=$LANG "$here/wine-prefix.sh" copy "$WINEPREFIX"
python3 "$here/wine-user-environment.py" "$WINEPREFIX/user.reg" QT_FORCE_STDERR_LOGGING=1 --prefix QT_
# A screen of another density than wineboot's 96 dpi, as Windows' display
# scale sets it (120 dpi: 125 %, 144 dpi: 150 %).
if [[ -n ${TAVREL_WINE_DPI:-} ]]; then
  [[ $TAVREL_WINE_DPI =~ ^[1-9][0-9]*$ ]] || { echo "$0: TAVREL_WINE_DPI=$TAVREL_WINE_DPI is no number" >&2; exit 2; }
  sed -i "s/^\"LogPixels\"=dword:.*/\"LogPixels\"=dword:$(printf %08x "$TAVREL_WINE_DPI")/" \
    "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"
fi
# Windows' frames drawn by Wine itself, as Windows draws them, where no window
# manager is there to frame the windows (TAVREL_WINE_OWN_FRAMES=1).
if [[ -n ${TAVREL_WINE_OWN_FRAMES:-} ]]; then
  printf '\n[Software\\\\Wine\\\\X11 Driver] 1700000000\n"Decorated"="N"\n' >>"$WINEPREFIX/user.reg"
fi

set +e
"$wine" "$@"
status=$?
set -e
exit $status
