#!/usr/bin/env bash
# The pristine Wine prefixes the Windows tests start from: a Windows PC as the
# programs meet it, made once (wineboot, set to Windows 10, then
# wine-windows-fonts.sh) and copied for each run, which then starts in a
# prefix of its own at the cost of a copy instead of a wineboot.
#
# There is one pristine prefix for each LANG (TAVREL_WINE_LANG, by default
# ru_RU.UTF-8): wineboot takes Windows' regional settings and code pages from
# it, and some of what it writes (the charset of the window and message fonts)
# Wine does not redo when a prefix is later started under another LANG.
# They live in TAVREL_WINE_PREFIXES (the build's CTest sets it to
# build-windows/wine-prefixes; by default ~/.cache/tavrel/wine-prefixes), as
# LANG/ beside a lock file LANG.lock: a copy is taken under a shared lock, a
# prefix is made under an exclusive one, so callers at once neither race nor
# copy a half-made prefix.
#
# Usage: wine-prefix.sh make        (re)makes the pristine prefix of LANG
#        wine-prefix.sh copy DEST   copies it to DEST (which must not exist),
#                                   making it first when it is missing or was
#                                   made by another Wine or other scripts
# DEST gets no wineserver state of the pristine's: its first Wine process
# starts a wineserver of its own, in a temporary folder of its own (named in
# DEST/wineserver). Wine's paths in the prefix are relative to it or point into
# the host's root, so a copy works wherever it is put.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine=${TAVREL_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
[ -x "$wine" ] || { echo "$wine is missing: scripts/install-deps.sh scripts/packages-windows.txt" >&2; exit 2; }
usage="usage: $0 make | copy DEST"
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }

export WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer prompts in a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=${TAVREL_WINE_LANG:-ru_RU.UTF-8}
unset LC_ALL LC_CTYPE LC_NUMERIC LC_MESSAGES
case $LANG in
  '' | . | .. | */*) echo "$0: LANG=$LANG names no folder" >&2; exit 2 ;;
esac
root=${TAVREL_WINE_PREFIXES:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrel/wine-prefixes}
mkdir -p "$root"
root=$(cd "$root" && pwd)
pristine=$root/$LANG
stamp=$pristine/.tavrel-pristine

# What a pristine prefix was made by: this Wine and these scripts.
fingerprint() {
  { "$wine" --version; cat "$here/wine-prefix.sh" "$here/wine-windows-fonts.sh"; } | sha256sum | cut -d' ' -f1
}

# The temporary folder of the wineserver of the prefix $1, when it has one.
server_folder() {
  local name
  name=$(cat "$1/wineserver" 2>/dev/null || true)
  [[ $name =~ ^wine-[A-Za-z0-9]+$ ]] && echo "/tmp/$name"
}

# Makes the pristine prefix afresh; the caller holds the exclusive lock.
make_pristine() {
  local new=$pristine.new
  WINEPREFIX=$new "$wineserver" -k 2>/dev/null || true
  rm -rf "$new"
  mkdir -p "$new"
  export WINEPREFIX=$new
  # (Wine's processes get no copy of the lock: the wineserver outlives them.)
  if ! "$wine" wineboot -i >"$root/$LANG.wineboot.log" 2>&1 9>&-; then
    cat "$root/$LANG.wineboot.log" >&2
    echo "$0: wineboot failed" >&2
    "$wineserver" -k 2>/dev/null || true
    exit 2
  fi
  # The Windows the programs support: Debian's Wine makes a prefix that says
  # it is Windows 7, which the installer refuses.
  if ! "$wine" winecfg -v win10 >>"$root/$LANG.wineboot.log" 2>&1 9>&-; then
    echo "$0: winecfg -v win10 failed" >&2
    "$wineserver" -k 2>/dev/null || true
    exit 2
  fi
  "$here/wine-windows-fonts.sh" 9>&- || { "$wineserver" -k 2>/dev/null || true; exit 2; }
  # The wineserver saves the registry as it ends.
  "$wineserver" -w
  local folder
  folder=$(server_folder "$new") && rm -rf "$folder"
  rm -f "$new/wineserver"
  unset WINEPREFIX
  fingerprint >"$new/.tavrel-pristine"
  rm -rf "$pristine"
  mv "$new" "$pristine"
}

current() {
  [[ -f $stamp && $(cat "$stamp") == "$(fingerprint)" ]]
}

exec 9>"$root/$LANG.lock"
case $1 in
  make)
    [ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
    flock -x 9
    make_pristine
    echo "pristine Wine prefix for LANG=$LANG: $pristine"
    ;;
  copy)
    [ $# -eq 2 ] || { echo "$usage" >&2; exit 2; }
    dest=$2
    [[ ! -e $dest ]] || { echo "$0: $dest is there already" >&2; exit 2; }
    flock -s 9
    while ! current; do
      # (Another caller may have made it while this one waited.)
      flock -x 9
      current || make_pristine
      flock -s 9
    done
    cp -a "$pristine" "$dest"
    rm -f "$dest/.tavrel-pristine"
    ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
