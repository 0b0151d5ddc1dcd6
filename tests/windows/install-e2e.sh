#!/usr/bin/env bash
# The Windows package end to end under Wine, as a user meets it: in a fresh
# Wine prefix (Russian locale; a copy of the pristine one of wine-prefix.sh,
# wineboot's Windows with a Windows PC's fonts and nothing installed) on an
# Xvfb of its own, the installer runs silently (/S); its files, its "Apps &
# features" entry and its Start-menu shortcuts are checked; each program is
# started as its shortcut starts it (target, arguments, working folder read
# from the .lnk) with a clean PATH;
# the plunge calculator computes the worked example and its protokol.txt must
# be the Linux build's bytes (tests/calc/data/worked_example_protokol.txt); the
# Los calculator shows its Los, remembers two chosen pictures in shemes and
# shows the one that is an icon in the viewer;
# the DLLs Wine loaded must be the ones shipped, and each shipped one must be
# loaded (but those loaded only on printing). Then the uninstaller runs
# silently, and the prefix must be as before the installation, the user's
# working folder aside, which stays. Last, the portable zip's plunge
# calculator computes the worked example in its own folder.
# Usage: install-e2e.sh PACKAGE_DIR [SCREENSHOT_DIR]
#   PACKAGE_DIR: the folder of tavrel-<version>-setup.exe and shipped-files.txt
#   (cmake --build --preset windows --target windows_package); with
#   SCREENSHOT_DIR, each main window is saved there as installed-<program>.png
#   (installed-<program>-C.png with TAVREL_WINE_LANG=C.UTF-8).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[[ -n ${TAVREL_UNDER_XVFB:-} ]] || {
  [[ $# -ge 1 ]] || { echo "usage: $0 PACKAGE_DIR [SCREENSHOT_DIR]" >&2; exit 2; }
  args=("$(realpath "$1")")
  [[ $# -lt 2 ]] || args+=("$(realpath -m "$2")")
  exec timeout 600 "$here/../support/with-xvfb.sh" --test "$0" "${args[@]}"
}
package=$1
shots=${2:-}
setup=$(ls "$package"/tavrel-*-setup.exe 2>/dev/null | head -n1 || true)
[[ -f $setup && -f $package/shipped-files.txt ]] ||
  { echo "FAIL: no installer in $package: cmake --build --preset windows --target windows_package" >&2; exit 1; }

wine=${TAVREL_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
export WINEPREFIX=$PWD/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Windows' regional settings from LANG (TAVREL_WINE_LANG): Russian ones by
# default, with the decimal comma; others (C.UTF-8: English) with the point.
export LANG=${TAVREL_WINE_LANG:-ru_RU.UTF-8}
unset LC_ALL LC_CTYPE LC_NUMERIC LC_MESSAGES WINEPATH
# shellcheck disable=SC2034 # read by type_worked_example
if [[ $LANG == ru_* ]]; then point=,; else point=.; fi
started=$SECONDS
pid=
cleanup() {
  [[ -z $pid ]] || kill "$pid" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [[ ! -f program.log ]] || { echo "--- the program's output:" >&2; grep -v ':loaddll:' program.log >&2 || true; }
  exit 1
}
source "$here/../plunge/e2e_keys.sh"

# A Windows PC as the programs meet it: its fonts too.
TAVREL_WINE_LANG=$LANG "$here/wine-prefix.sh" copy "$WINEPREFIX" || fail "no Wine prefix to start from"
drive=$WINEPREFIX/drive_c
# Wine names the Windows user's profile after the Unix user.
user=$(id -un)
[[ -d $drive/users/$user ]] || fail "the prefix has no profile folder for $user"
user_folder_win="C:\\users\\$user\\AppData\\Roaming\\tavrel"
user_folder=$drive/users/$user/AppData/Roaming/tavrel
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tavrel'

source "$here/install-snapshot.sh"
snapshot before

# Installed silently.
begun=$SECONDS
"$wine" "$setup" /S >setup.log 2>&1 || fail "the installer exited with $?"
"$wineserver" -w
install_time=$((SECONDS - begun))

program_files=$drive/Program\ Files/tavrel
[[ -d $program_files ]] || fail "nothing was installed into C:\\Program Files\\tavrel"
expected_files=$( (cat "$package/shipped-files.txt"; echo uninstall.exe) | LC_ALL=C sort)
installed_files=$(cd "$program_files" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $installed_files == "$expected_files" ]] ||
  fail "the installed files differ from the package's: $(diff <(echo "$expected_files") <(echo "$installed_files") || true)"

# The portable zip holds the same files in one folder, and the scheme
# pictures also beside the programs.
zipped=$(python3 -c 'import sys, zipfile; print("\n".join(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/")))' \
  "${setup%-setup.exe}-portable.zip" | sed 's|^[^/]*/||' | LC_ALL=C sort)
expected_zipped=$( (cat "$package/shipped-files.txt"; grep '^pictures/' "$package/shipped-files.txt" | sed 's|^pictures/||') |
  LC_ALL=C sort)
[[ $zipped == "$expected_zipped" ]] ||
  fail "the portable zip differs: $(diff <(echo "$expected_zipped") <(echo "$zipped") || true)"

# The "Apps & features" entry.
"$wine" reg export "$uninstall_key" entry.reg /reg:64 /y >/dev/null 2>&1 || fail "no uninstall entry $uninstall_key"
entry=$(iconv -f UTF-16 -t UTF-8 entry.reg | tr -d '\r')
for value in '"DisplayName"="Расчёты зубофрезерования tavrel"' '"DisplayVersion"="1.0"' \
  '"Publisher"="Разработчики tavrel"' '"DisplayIcon"="C:\\Program Files\\tavrel\\tavrel2.exe,0"' \
  '"UninstallString"="\"C:\\Program Files\\tavrel\\uninstall.exe\""' \
  '"NoModify"=dword:00000001' '"NoRepair"=dword:00000001'; do
  grep -q -F -x "$value" <<<"$entry" || fail "the uninstall entry lacks $value: $entry"
done
size_kb=$(sed -n 's/^"EstimatedSize"=dword://p' <<<"$entry")
actual_kb=$(du -sk "$program_files" | cut -f1)
[[ -n $size_kb ]] && (( 16#$size_kb > actual_kb * 9 / 10 && 16#$size_kb < actual_kb * 11 / 10 )) ||
  fail "EstimatedSize ${size_kb:-missing} (hex KB) is not the installed $actual_kb KB"

menu=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs
declare -A program_of=(["Расчёт величины врезания"]=tavrel2.exe
  ["Расчёт длины участка профилирования"]=tavrel.exe)

# Each program carries its icon and its Russian version resource, named as its
# Start-menu entry.
for entry in "${!program_of[@]}"; do
  resources=$(x86_64-w64-mingw32-windres "$program_files/${program_of[$entry]}" -O rc 2>/dev/null) ||
    fail "cannot read the resources of ${program_of[$entry]}"
  grep -q 'RT_GROUP_ICON' <<<"$resources" || fail "${program_of[$entry]} carries no icon"
  description=$(grep -a '"FileDescription"' <<<"$resources" | python3 -c \
    'import re, sys; print(re.sub(r"\\x([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), sys.stdin.read().split("L\"", 1)[1].rstrip().rstrip("\"")))')
  [[ $description == "$entry" ]] || fail "${program_of[$entry]} is described as «$description»"
  grep -a -q '"ProductVersion", "1.0"' <<<"$resources" || fail "${program_of[$entry]} has no version 1.0"
done
loaded=$PWD/loaded.txt
: >"$loaded"

# Starts the program of the Start-menu entry ENTRY as the shortcut does, with
# Wine's log of each DLL it loads in program.log, and sets pid.
start_from_menu() {
  local lnk="$menu/$1.lnk" target arguments workdir icon
  [[ -f $lnk ]] || fail "the Start menu has no entry «$1»"
  local fields
  fields=$(python3 "$here/read_lnk.py" "$lnk") || fail "cannot read $lnk"
  target=$(sed -n 's/^target=//p' <<<"$fields")
  arguments=$(sed -n 's/^arguments=//p' <<<"$fields")
  workdir=$(sed -n 's/^workdir=//p' <<<"$fields")
  icon=$(sed -n 's/^icon=//p' <<<"$fields")
  [[ $target == "C:\\Program Files\\tavrel\\${program_of[$1]}" ]] || fail "«$1» starts $target"
  [[ $icon == "$target,0" ]] || fail "«$1» shows the icon $icon, not its program's"
  echo "«$1»: $target $arguments (in $workdir)"
  local unix_dir
  unix_dir=$("$wine" winepath -u "$workdir" 2>/dev/null | tr -d '\r')
  [[ -d $unix_dir ]] || fail "the working folder $workdir of «$1» is missing"
  # shellcheck disable=SC2086 # the shortcut's arguments, split as Windows does for these
  (cd "$unix_dir" && WINEDEBUG=-all,+loaddll exec "$wine" "$target" $arguments) >program.log 2>&1 &
  pid=$!
}

# Closes the program's window and waits for it to end; the loaded DLLs are noted.
close_program() {
  local window=$1
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  press alt+F4
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "the program did not end on Alt+F4"
  fi
  wait "$pid" || true
  pid=
  "$wineserver" -w
  # Wine writes each backslash of a path twice.
  sed -n 's/.*:loaddll:[a-z_]* Loaded L"\(.*\)" at [0-9A-Fa-f]*: \([a-z]*\).*/\2 \1/p' program.log |
    sed 's/\\\\/\\/g' >>"$loaded"
  rm -f program.log
}

shot() {
  [[ -n $shots ]] || return 0
  mkdir -p "$shots"
  sleep 1
  local suffix=
  [[ $LANG == ru_* ]] || suffix=-${LANG%%.*}
  xwd -root -silent | convert xwd:- -trim "png:$shots/installed-$1$suffix.png"
}

# The plunge calculator: the worked example, the protocol byte for byte.
start_from_menu "Расчёт величины врезания"
window=$(wait_window 'Расчёт величины врезания')
xdotool windowfocus --sync "$window"
type_worked_example
press Return
wait_file "$user_folder/protokol.txt"
cmp "$user_folder/protokol.txt" "$here/../calc/data/worked_example_protokol.txt" ||
  fail "protokol.txt in $user_folder_win is not the Linux build's worked example"
echo "protokol.txt: the Linux build's $(stat -c %s "$user_folder/protokol.txt") bytes"
for picture in Прямозубые.jpg Косозубые.jpg Варианты.jpg; do
  cmp "$program_files/$(cd "$program_files" && find . -name "$picture" | head -n1)" "$user_folder/$picture" ||
    fail "the working folder's $picture is not the installed one"
done
shot tavrel2
close_program "$window"

# The Los calculator: its Los shown in the selectable result label, read back
# through the clipboard.
# Its window bears the same title as the plunge calculator's, as it always did.
start_from_menu "Расчёт длины участка профилирования"
window=$(wait_window 'Расчёт величины врезания')
xdotool windowfocus --sync "$window"
write 40; press Tab; write 20; press Tab; write 4; press Tab; write 2; press Return
expected="23${point}424 мм"
shown=
for _ in $(seq 60); do
  # The result label lbl9 at 329, 225 in the window's client area.
  xdotool mousemove --window "$window" 335 231 click 1
  press ctrl+a ctrl+c
  shown=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  [[ $shown == "$expected" ]] && break
  sleep 0.2
done
[[ $shown == "$expected" ]] || fail "the Los calculator shows «$shown», expected «$expected»"
echo "the Los calculator shows «$shown»"
shot tavrel

# The two pictures chosen with "Выбор файлов" in the picture dialog, by their
# full paths typed into its name field (xdotool types no Cyrillic into Wine, so
# the user's folder gets copies under Latin names), remembered in shemes:
# Windows-1251, each full path as Windows writes it, CR LF after each.
# The spur scheme is an icon (a red square of 32 by 32), which Qt reads
# through a plugin of its own that the package must hold.
python3 -c 'import sys; sys.stdout.buffer.write(bytes((0, 0, 255, 255)) * 32 * 32)' >red.argb
python3 "$here/../../packaging/windows/make_ico.py" "$user_folder/spur.ico" red.argb
cp "$user_folder/Косозубые.jpg" "$user_folder/helical.jpg"
# "Выбор файлов" (BitBtn1) at 483, 154, 82 by 25 in the client area.
xdotool mousemove --window "$window" 524 166 click 1
for picture in "прямозубого:spur.ico" "косозубого:helical.jpg"; do
  dialog=$(wait_window "Выбор схемы для ${picture%%:*} колеса")
  xdotool windowfocus --sync "$dialog"
  # The name field may still hold the name chosen before.
  press ctrl+a
  write "$user_folder_win\\${picture#*:}"
  [[ ${picture#*:} != spur.ico ]] || shot tavrel-picture-dialog
  press Return
  wait_gone "Выбор схемы для ${picture%%:*} колеса"
done
wait_file "$user_folder/shemes"
printf '%s\r\n' "$user_folder_win\\spur.ico" "$user_folder_win\\helical.jpg" >shemes.expected
cmp "$user_folder/shemes" shemes.expected ||
  fail "shemes holds «$(od -c "$user_folder/shemes" | head -n5)», expected «$(cat shemes.expected)»"
echo "shemes: $(tr '\r\n' '  ' <shemes.expected)"
# The spur scheme shown with "Выбор схемы" (btn2 at 405, 154, 79 by 25): the
# viewer, named after the wheel kind, or the message box «Расчет» if the icon
# could not be read.
xdotool mousemove --window "$window" 444 166 click 1
viewer=$(wait_window '^(Прямозубое колесо|Расчет)$')
[[ $(xdotool getwindowname "$viewer") == "Прямозубое колесо" ]] ||
  fail "the viewer did not show spur.ico, the icon chosen as the spur scheme"
shot tavrel-viewer-icon
xdotool windowactivate --sync "$viewer" 2>/dev/null || xdotool windowfocus --sync "$viewer"
press alt+F4
wait_gone '^Прямозубое колесо$'
echo "the viewer shows the icon chosen as the spur scheme"
close_program "$window"

# Every DLL loaded from anywhere but Windows' own (Wine's builtin ones) comes
# from the installation, and each shipped DLL was loaded: the printing module
# and Qt Print Support load only when a protocol is printed.
allowed_unloaded='^(tavrel-printing\.dll|qt6printsupport\.dll)$'
# (awk -v would take the backslashes for escapes)
export install_prefix='c:\program files\tavrel\'
foreign=$(awk '$1 == "native" { p = ENVIRON["install_prefix"]; $1 = ""; f = tolower(substr($0, 2));
  if (index(f, p) != 1 && f !~ /^c:\\windows\\/) print f }' "$loaded" | sort -u)
[[ -z $foreign ]] || fail "DLLs loaded from outside the installation: $foreign"
loaded_shipped=$(awk '{ p = ENVIRON["install_prefix"]; $1 = ""; f = tolower(substr($0, 2));
  if (index(f, p) == 1) print substr(f, length(p) + 1) }' "$loaded" | tr '\\' / | sort -u)
unloaded=$(grep -i '\.dll$' "$package/shipped-files.txt" | tr 'A-Z' 'a-z' | sort -u |
  comm -23 - <(echo "$loaded_shipped") | grep -v -E "$allowed_unloaded" || true)
[[ -z $unloaded ]] || fail "shipped but never loaded: $unloaded"
echo "DLLs loaded from the installation: $(wc -l <<<"$loaded_shipped"), all shipped"

# Uninstalled silently: the prefix as before, the user's folder kept.
begun=$SECONDS
"$wine" "C:\\Program Files\\tavrel\\uninstall.exe" /S >uninstall.log 2>&1 || fail "the uninstaller exited with $?"
# It runs from a copy of itself in the temporary folder and returns at once.
"$wineserver" -w
uninstall_time=$((SECONDS - begun))
snapshot after
diff before.files after.files >&2 || fail "the uninstaller left the files of drive C changed (above)"
diff before.reg after.reg >&2 || fail "the uninstaller left the uninstall entries changed (above)"
[[ -f $user_folder/protokol.txt ]] || fail "the uninstaller removed the user's folder"

# The portable zip, unpacked outside drive C, its plunge calculator started as
# a double click starts it (in its own folder, no arguments): it finds its
# pictures and libraries there and writes the worked example's protocol there.
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "${setup%-setup.exe}-portable.zip" portable
portable_dir=$(echo "$PWD"/portable/tavrel-*)
(cd "$portable_dir" && WINEDEBUG=-all,+loaddll exec "$wine" tavrel2.exe) >program.log 2>&1 &
pid=$!
window=$(wait_window 'Расчёт величины врезания')
xdotool windowfocus --sync "$window"
type_worked_example
press Return
wait_file "$portable_dir/protokol.txt"
cmp "$portable_dir/protokol.txt" "$here/../calc/data/worked_example_protokol.txt" ||
  fail "the portable plunge calculator's protokol.txt is not the Linux build's worked example"
loaded=$PWD/loaded-portable.txt
: >"$loaded"
close_program "$window"
export portable_prefix
portable_prefix=$(tr '/A-Z' '\\a-z' <<<"z:$portable_dir\\")
foreign=$(awk '$1 == "native" { $1 = ""; f = tolower(substr($0, 2));
  if (index(f, ENVIRON["portable_prefix"]) != 1) print f }' "$loaded" | sort -u)
[[ -z $foreign ]] || fail "the portable program loaded DLLs from outside its folder: $foreign"
grep -q -i -F "native ${portable_prefix}qt6core.dll" "$loaded" ||
  fail "the portable program's Qt was not loaded from its folder"
echo "portable: protokol.txt the Linux build's, every DLL from its own folder"
echo "PASS: install ${install_time} s, uninstall ${uninstall_time} s, whole test $((SECONDS - started)) s"
