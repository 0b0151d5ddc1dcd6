# What an installation may change in a Wine prefix, for the installer's tests
# to compare before and after: sourced, with wine (the wine64 program), drive
# (the prefix's drive_c) and user (the Windows user's name) set.
# snapshot NAME writes NAME.files, the files and folders of drive C (Wine's own
# scratch folders and the user's working folder aside), and NAME.reg, the
# uninstall entries of both registry views.
snapshot() {
  (cd "$drive" && find . -path ./windows/temp -prune -o -path "./users/$user/Temp" -prune \
    -o -path "./users/$user/AppData/Roaming/tavrel" -prune -o -print | LC_ALL=C sort) >"$1.files"
  : >"$1.reg"
  local view
  for view in 64 32; do
    "$wine" reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' "$1.$view.reg" \
      /reg:$view /y >/dev/null 2>&1 || true
    iconv -f UTF-16 -t UTF-8 "$1.$view.reg" >>"$1.reg" 2>/dev/null || true
  done
}
