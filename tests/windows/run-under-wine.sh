#!/usr/bin/env bash
# Runs a Windows program (the first argument, with the rest as its arguments)
# under Debian's 64-bit Wine in a fresh Wine prefix of its own, removed
# afterwards, and exits with the program's status. The windows build's CTest
# runs its test programs through it (CMAKE_CROSSCOMPILING_EMULATOR).
#
# The program finds the mingw runtime's and the cross-built Qt's DLLs through
# WINEPATH (TAVREL_WINDOWS_PREFIX, by default the one cmake/mingw-w64.cmake
# picks). LANG is ru_RU.UTF-8 (or TAVREL_WINE_LANG), from which Wine takes the
# Russian code page 1251 and the Russian regional settings. Wine passes no QT_* variable on to a Windows program, so the
# caller's go into the prefix's HKCU\Environment; QT_FORCE_STDERR_LOGGING=1
# among them, so that Qt's messages reach stderr, not OutputDebugString.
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

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-wine.XXXXXX")
export WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer prompts in a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes the program's locale and code page from LANG (LC_ALL would win).
export LANG=${TAVREL_WINE_LANG:-ru_RU.UTF-8}
unset LC_ALL LC_CTYPE LC_NUMERIC LC_MESSAGES
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

"$wine" wineboot -i >"$scratch/wineboot.log" 2>&1 ||
  { cat "$scratch/wineboot.log" >&2; echo "wineboot failed" >&2; exit 2; }
"$(dirname "$0")/wine-windows-fonts.sh"
qt_vars=(QT_FORCE_STDERR_LOGGING=1)
while IFS= read -r line; do
  qt_vars+=("$line")
done < <(env | grep '^QT_' || true)
for var in "${qt_vars[@]}"; do
  "$wine" reg add 'HKCU\Environment' /v "${var%%=*}" /d "${var#*=}" /f >/dev/null 2>&1
done

set +e
"$wine" "$@"
status=$?
set -e
"$wineserver" -w 2>/dev/null || true
exit $status
