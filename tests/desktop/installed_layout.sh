#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the menu entries and the
# AppStream data, and starts each installed program exactly as its menu entry's
# Exec line says, on an X server of its own: it must stay up and fill the
# per-user working folder with the three scheme pictures from the installed
# data folder, and its window must carry an icon and the class its menu entry
# names, so that a task bar ties the two together.
# Usage: installed_layout.sh BUILD_DIR [CMAKE]
# Needs Xvfb, xdotool and xprop.
set -euo pipefail
if [[ "${1:-}" != "--inside" ]]; then
  exec "$(dirname "$0")/../support/with-xvfb.sh" "$0" --inside "$@"
fi
shift
build=$1
cmake=${2:-cmake}
tmp=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

share=$prefix/share
pictures=(Прямозубые.jpg Косозубые.jpg Варианты.jpg)
for f in bin/tavrel bin/tavrel2 share/doc/tavrel/copyright \
         share/icons/hicolor/scalable/apps/tavrel.svg share/icons/hicolor/scalable/apps/tavrel2.svg; do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
for p in "${pictures[@]}"; do
  [ -s "$share/tavrel/$p" ] || fail "picture not installed: $p"
done
# No installed program or module searches the current folder or the build.
bash "$(dirname "$0")/run_paths.sh" --not-under "$build" "$prefix" || fail "run paths"
# The modules loaded on first use are found through each program's run path,
# which must lead from the installed bin folder to them.
for program in tavrel tavrel2; do
  runpath=$(readelf -d "$prefix/bin/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ $runpath == '$ORIGIN/'* ]] || fail "run path of $program: '$runpath'"
  for module in tavrel-printing.so tavrel-metafiles.so; do
    [ -s "${runpath/\$ORIGIN/$prefix/bin}/$module" ] || fail "$program does not find $module in '$runpath'"
  done
done

for program in tavrel tavrel2; do
  entry=$share/applications/ru.tavrel.$program.desktop
  desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
  grep -qx 'Categories=Education;Engineering;' "$entry" || fail "categories of $entry"
  LC_ALL=C.UTF-8 grep -qP '^Name=.*\p{Cyrillic}' "$entry" || fail "no Russian name in $entry"
  LC_ALL=C.UTF-8 grep -qP '^Comment=.*\p{Cyrillic}' "$entry" || fail "no Russian comment in $entry"
  # Pedantic, and every issue above an info is a failure but one: the project
  # has no homepage, which appstreamcli 1.0 counts as a warning.
  metainfo=$share/metainfo/ru.tavrel.$program.metainfo.xml
  report=$(appstreamcli validate --no-net --pedantic --format=yaml "$metainfo" || true)
  grep -q '^Passed: ' <<<"$report" || fail "appstreamcli gave no verdict on $metainfo: $report"
  issues=$(awk '/^- tag: /{tag=$3} /^  severity: /{if ($2 != "info") print tag " (" $2 ")"}' <<<"$report" \
    | grep -vx 'url-homepage-missing (warning)' || true)
  [ -z "$issues" ] || { appstreamcli validate --no-net --pedantic "$metainfo"; fail "appstreamcli: $issues"; }

  # The Exec line, run from the installed bin folder (the menu finds it on PATH).
  read -r -a exec_line < <(sed -n 's/^Exec=//p' "$entry" | sed -E 's/(^| )%[a-zA-Z]//g')
  [ "${exec_line[0]}" = "$program" ] || fail "Exec line of $entry: ${exec_line[*]}"
  home=$tmp/home-$program
  mkdir -p "$home/cwd"
  (cd "$home/cwd" && exec env PATH="$prefix/bin:$PATH" HOME="$home" XDG_DATA_HOME="$home/data" \
      "${exec_line[@]}") >"$home/log" 2>&1 &
  pid=$!
  folder=$home/data/tavrel
  for _ in $(seq 100); do
    n=0
    for p in "${pictures[@]}"; do [ -s "$folder/$p" ] && n=$((n + 1)); done
    [ $n -eq 3 ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$home/log"; fail "$program ended at start"; }
    sleep 0.2
  done
  for p in "${pictures[@]}"; do
    cmp -s "$share/tavrel/$p" "$folder/$p" || { cat "$home/log"; fail "$program: $folder/$p"; }
  done
  # The mapped main window: an icon, and the class the entry names
  # (StartupWMClass, else the entry's file name without .desktop).
  class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  class=${class:-$(basename "$entry" .desktop)}
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1) && [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$home/log"; fail "$program ended before its window mapped"; }
    sleep 0.2
  done
  [ -n "$window" ] || { cat "$home/log"; fail "$program mapped no window"; }
  wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
  [ "$wm_class" = "$class" ] || fail "$program: window class '$wm_class', its menu entry says '$class'"
  icon=$(xprop -id "$window" -notype _NET_WM_ICON)
  [[ $icon == '_NET_WM_ICON = '*'Icon ('* ]] || fail "$program: its window has no icon (_NET_WM_ICON): ${icon:0:80}"
  sleep 1
  kill -0 "$pid" 2>/dev/null || { cat "$home/log"; fail "$program ended"; }
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
  # The program worked in that folder, not in the folder it was started from.
  [ -z "$(ls -A "$home/cwd")" ] || fail "$program wrote into the start folder: $(ls -A "$home/cwd")"
  echo "$program: menu start works in $folder; window class $class with an icon"
done
