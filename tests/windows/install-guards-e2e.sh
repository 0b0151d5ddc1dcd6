#!/usr/bin/env bash
# The Windows package where it meets what is already on a user's system, under
# Wine, each part in a fresh copy of the pristine prefix on an Xvfb of its own:
# - the Windows version: every program and DLL of ours asks for Windows 10 in
#   its PE header, the portable zip's README.txt names it, and on a prefix set
#   to Windows 7 or 8.1 the installer refuses, silently (/S) with its exit
#   code and run as a user runs it with its Russian message box (read as
#   Windows gives it to a screen reader, window_texts.exe), installing nothing
#   either way;
# - the user's own files: installed with /D=C:\Tools into a folder holding the
#   user's README.txt and other files, the programs go into C:\Tools\tavrel and
#   every file of the user's stays as it was; an upgrade over that
#   installation goes into the same folder and keeps a file the user put
#   there; the uninstaller leaves exactly the user's files; a folder whose
#   subfolder tavrel holds other files too is refused, nothing installed;
# - the installer run page by page at 96 and 144 dpi, C:\Tools typed as its
#   folder: the finish page names C:\Tools\tavrel. With SCREENSHOT_DIR, the
#   pages are saved as setup-<page>-<dpi>dpi.png there (welcome, licence,
#   folder, finish; -C.png with TAVREL_WINE_LANG=C.UTF-8), and the refusals
#   as setup-win7.png and setup-win81.png.
# Usage: install-guards-e2e.sh PACKAGE_DIR WINDOW_TEXTS_EXE [SCREENSHOT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[[ -n ${TAVREL_UNDER_XVFB:-} ]] || {
  [[ $# -ge 2 ]] || { echo "usage: $0 PACKAGE_DIR WINDOW_TEXTS_EXE [SCREENSHOT_DIR]" >&2; exit 2; }
  args=("$(realpath "$1")" "$(realpath "$2")")
  [[ $# -lt 3 ]] || args+=("$(realpath -m "$3")")
  exec timeout 600 "$here/../support/with-xvfb.sh" --test "$0" "${args[@]}"
}
package=$1
window_texts=$2
shots=${3:-}
setup=$(ls "$package"/tavrel-*-setup.exe 2>/dev/null | head -n1 || true)
[[ -f $setup && -f $package/shipped-files.txt ]] ||
  { echo "FAIL: no installer in $package: cmake --build --preset windows --target windows_package" >&2; exit 1; }
stage=${setup%-setup.exe}
version=${stage##*/tavrel-}

wine=${TAVREL_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
export WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=${TAVREL_WINE_LANG:-ru_RU.UTF-8}
unset LC_ALL LC_CTYPE LC_NUMERIC LC_MESSAGES WINEPATH
started=$SECONDS
cleanup() { [[ -z ${WINEPREFIX:-} ]] || "$wineserver" -k 2>/dev/null || true; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$here/../plunge/e2e_keys.sh"
source "$here/install-snapshot.sh"
# The screenshots' names: setup-<what>.png, or -C.png in the C locale.
suffix=
[[ $LANG == ru_* ]] || suffix=-${LANG%%.*}
# shellcheck disable=SC2034 # read by snapshot
user=$(id -un)
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tavrel'
# The installer's wizard (its pages add their names) and its message boxes
# bear this title.
setup_title="Установка Расчёты зубофрезерования tavrel $version"

# Starts the next part in a fresh prefix named $1.
fresh_prefix() {
  cleanup
  export WINEPREFIX=$PWD/$1
  TAVREL_WINE_LANG=$LANG "$here/wine-prefix.sh" copy "$WINEPREFIX" || fail "no Wine prefix to start from"
  drive=$WINEPREFIX/drive_c
}

# The files below a folder with their checksums, as a user's would be compared.
sums() { (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum); }

# Every program and DLL of ours says which Windows it needs: the loader of an
# older one refuses it in the system's words.
headers=0
while read -r file; do
  fields=$(x86_64-w64-mingw32-objdump -p "$stage/$file" |
    sed -n 's/^\(Major\|Minor\)\(OSystem\|Subsystem\)Version[[:space:]]*//p' | tr '\n' ' ')
  [[ $fields == "10 0 10 0 " ]] || fail "$file asks for OS, subsystem version $fields, not 10.0 10.0"
  headers=$((headers + 1))
done < <(grep -i -E '^tavrel[^/]*\.(exe|dll)$' "$package/shipped-files.txt")
((headers >= 3)) || fail "only $headers programs and DLLs of ours in the package"
grep -q 'Windows 10 и более' "$stage/README.txt" || fail "README.txt names no Windows version"
echo "PE headers: $headers programs and DLLs of ours ask for Windows 10.0"

# An older Windows (winecfg's name, the one the installer names, its version):
# refused, silently and in a message box, nothing installed.
for older in "win7:Windows 7:6.1" "win81:Windows 8.1:6.3"; do
  IFS=: read -r wine_version name number <<<"$older"
  fresh_prefix "$wine_version"
  "$wine" winecfg -v "$wine_version" >/dev/null 2>&1 || fail "cannot set the prefix to $name"
  "$wineserver" -w
  snapshot before
  status=0
  "$wine" "$setup" /S >setup.log 2>&1 || status=$?
  "$wineserver" -w
  ((status == 2)) || fail "the silent installer on $name exited with $status, not 2 (aborted)"
  snapshot silent
  diff before.files silent.files >&2 || fail "the silent installer on $name changed drive C (above)"
  diff before.reg silent.reg >&2 || fail "the silent installer on $name changed the uninstall entries"
  "$wine" "$setup" >setup.log 2>&1 &
  setup_pid=$!
  box=$(wait_window "^$setup_title\$")
  expected="Программам нужна Windows 10 или более поздняя, а на этом компьютере $name (версия $number). Ничего не установлено."
  said=$("$wine" "$window_texts" "$setup_title" 2>&1 | tr -d '\r') || fail "cannot read the installer's window: $said"
  grep -q -F -x "$expected" <<<"$said" || fail "the installer on $name says «$said», expected «$expected»"
  # (Wine names the button in the prefix's language.)
  grep -q -E -x '(OK|ОК)' <<<"$said" || fail "the message box has no OK button: «$said»"
  if [[ -n $shots ]]; then
    mkdir -p "$shots"
    xwd -root -silent | convert xwd:- -trim "png:$shots/setup-$wine_version$suffix.png"
  fi
  xdotool windowfocus --sync "$box"
  press Return
  status=0
  wait "$setup_pid" || status=$?
  "$wineserver" -w
  ((status == 2)) || fail "the installer on $name exited with $status after its message"
  snapshot shown
  diff before.files shown.files >&2 || fail "the installer on $name changed drive C after its message (above)"
  diff before.reg shown.reg >&2 || fail "the installer on $name changed the uninstall entries"
  echo "$name: «$expected», nothing installed"
done

# A folder of the user's: the programs go into a folder of their own there.
fresh_prefix tools
tools=$drive/Tools
mkdir -p "$tools/licenses"
printf 'Мои заметки об инструментах\r\n' >"$tools/README.txt"
printf 'не настройки Qt\r\n' >"$tools/qt.conf"
printf 'мой текст\r\n' >"$tools/licenses/GPL-2.txt"
printf 'ещё один файл\r\n' >"$tools/Заметки.txt"
sums "$tools" >user-files.before
snapshot before
"$wine" "$setup" /S '/D=C:\Tools' >setup.log 2>&1 || fail "the installer into C:\\Tools exited with $?"
"$wineserver" -w
expected_files=$( (cat "$package/shipped-files.txt"; echo uninstall.exe) | LC_ALL=C sort)
installed() { (cd "$tools/tavrel" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
[[ -d $tools/tavrel ]] || fail "installed with /D=C:\\Tools, nothing is in C:\\Tools\\tavrel"
[[ $(installed) == "$expected_files" ]] ||
  fail "C:\\Tools\\tavrel holds other files than the package's: $(diff <(echo "$expected_files") <(installed) || true)"
sums "$tools" | grep -v ' \./tavrel/' >user-files.installed || true
diff user-files.before user-files.installed >&2 || fail "the installer changed the user's files in C:\\Tools (above)"
location() {
  "$wine" reg query "$uninstall_key" /v InstallLocation /reg:64 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *InstallLocation *REG_SZ *//p'
}
[[ $(location) == 'C:\Tools\tavrel' ]] || fail "the uninstall entry names the folder «$(location)»"
menu=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs
target=$(python3 "$here/read_lnk.py" "$menu/Расчёт величины врезания.lnk" | sed -n 's/^target=//p')
[[ $target == 'C:\Tools\tavrel\tavrel2.exe' ]] || fail "the Start menu's shortcut starts «$target»"
echo "into C:\\Tools: the programs in C:\\Tools\\tavrel, the user's $(wc -l <user-files.before) files unchanged"

# An upgrade over it, chosen as before: the same folder, a file the user put
# there kept.
printf 'моё\r\n' >"$tools/tavrel/мои расчёты.txt"
"$wine" "$setup" /S '/D=C:\Tools' >setup.log 2>&1 || fail "the upgrade exited with $?"
"$wineserver" -w
[[ ! -e $tools/tavrel/tavrel ]] || fail "the upgrade went into C:\\Tools\\tavrel\\tavrel, not the earlier installation"
expected_upgraded=$( (echo "$expected_files"; echo "мои расчёты.txt") | LC_ALL=C sort)
[[ $(installed) == "$expected_upgraded" ]] ||
  fail "after the upgrade C:\\Tools\\tavrel differs: $(diff <(echo "$expected_upgraded") <(installed) || true)"
[[ $(cat "$tools/tavrel/мои расчёты.txt") == $'моё\r' ]] || fail "the upgrade changed the user's file in C:\\Tools\\tavrel"
sums "$tools" | grep -v ' \./tavrel/' >user-files.upgraded || true
diff user-files.before user-files.upgraded >&2 || fail "the upgrade changed the user's files in C:\\Tools (above)"
[[ $(location) == 'C:\Tools\tavrel' ]] || fail "after the upgrade the uninstall entry names «$(location)»"
[[ -f "$menu/Расчёт длины участка профилирования.lnk" ]] || fail "after the upgrade the Start menu lacks its shortcuts"
echo "upgrade: the same folder, the user's file in it kept"

# Uninstalled: only the user's files are left.
"$wine" 'C:\Tools\tavrel\uninstall.exe' /S >uninstall.log 2>&1 || fail "the uninstaller exited with $?"
"$wineserver" -w
sums "$tools" >user-files.after
(cat user-files.before; sums "$tools" | grep ' \./tavrel/') | LC_ALL=C sort -k2 >user-files.expected
LC_ALL=C sort -k2 user-files.after | diff user-files.expected - >&2 ||
  fail "after the uninstaller C:\\Tools holds other than the user's files (above)"
[[ $(find "$tools/tavrel" -type f | wc -l) == 1 ]] || fail "the uninstaller left more than the user's file in C:\\Tools\\tavrel"
snapshot after
# The user's file kept its folder; the rest of drive C is as before.
grep -v -x -F -e './Tools/tavrel' -e './Tools/tavrel/мои расчёты.txt' after.files >after.rest.files || true
diff before.files after.rest.files >&2 || fail "the uninstaller left drive C changed (above)"
diff before.reg after.reg >&2 || fail "the uninstaller left the uninstall entries changed (above)"
echo "uninstalled: the user's files alone are left"

# A folder whose subfolder tavrel holds other files too: refused.
busy=$drive/Busy
mkdir -p "$busy/tavrel"
printf 'чужое\r\n' >"$busy/README.txt"
printf 'чужое\r\n' >"$busy/tavrel/README.txt"
snapshot before
status=0
"$wine" "$setup" /S '/D=C:\Busy' >setup.log 2>&1 || status=$?
"$wineserver" -w
((status != 0)) || fail "the installer into C:\\Busy, whose tavrel holds other files, reported success"
snapshot refused
diff before.files refused.files >&2 || fail "the installer refused C:\\Busy but changed drive C (above)"
diff before.reg refused.reg >&2 || fail "the installer refused C:\\Busy but changed the uninstall entries"
echo "C:\\Busy with a busy tavrel: refused (exit $status), nothing changed"

# The installer as a user goes through it, at 96 and 144 dpi (Windows'
# display scale of 100 and 150 %), the folder typed as C:\Tools, which holds a
# file of the user's: the finish page names C:\Tools\tavrel, and the
# programs are there. With SCREENSHOT_DIR, each page is saved.
page_shot() {
  [[ -n $shots ]] || return 0
  mkdir -p "$shots"
  xwd -root -silent | convert xwd:- -trim "png:$shots/setup-$1-${dpi}dpi$suffix.png"
}
for dpi in 96 144; do
  fresh_prefix "dpi$dpi"
  sed -i "s/^\"LogPixels\"=dword:.*/\"LogPixels\"=dword:$(printf %08x "$dpi")/" \
    "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"
  mkdir -p "$drive/Tools"
  printf 'Мои заметки об инструментах\r\n' >"$drive/Tools/README.txt"
  "$wine" "$setup" >setup.log 2>&1 &
  setup_pid=$!
  wait_window "^$setup_title\$" >/dev/null
  # Welcome, licence, folder: each page's default button is «Далее» or
  # «Установить»; the files page goes on to the finish page by itself. The
  # folder page starts with its folder field focused and its text selected.
  for page in welcome licence folder; do
    xdotool windowfocus --sync "$(wait_window "^$setup_title")"
    sleep 1
    if [[ $page == folder ]]; then
      press ctrl+a
      write 'C:\Tools'
    fi
    page_shot "$page"
    press Return
  done
  for _ in $(seq 120); do
    "$wine" "$window_texts" "$setup_title" 1 2>/dev/null | grep -q -F 'установлены' && break
    sleep 0.5
  done
  "$wine" "$window_texts" "$setup_title" 1 2>/dev/null | tr -d '\r' >finish.txt || true
  grep -q -F -x "Программы tavrel $version установлены" finish.txt ||
    fail "no finish page at $dpi dpi: $(cat finish.txt)"
  grep -q -F 'Папка программ: C:\Tools\tavrel' finish.txt ||
    fail "the finish page at $dpi dpi names another folder: $(cat finish.txt)"
  [[ $(printf 'Мои заметки об инструментах\r\n') == "$(cat "$drive/Tools/README.txt")" &&
    -f $drive/Tools/tavrel/tavrel2.exe ]] || fail "installed into C:\Tools by hand, the user's README.txt was changed"
  sleep 1
  page_shot finish
  kill "$setup_pid" 2>/dev/null || true
  wait "$setup_pid" 2>/dev/null || true
  echo "by hand at $dpi dpi: C:\\Tools chosen, the programs in C:\\Tools\\tavrel, the user's README.txt kept"
done
echo "PASS: whole test $((SECONDS - started)) s"
