#!/usr/bin/env bash
# A program started in a folder that holds libraries by the names it asks the
# loader for (libjpeg.so.62 and every other library it links, its modules)
# loads none of them. They are real copies, so a program that searched the
# folder would run on them, and its memory map would show them.
# Usage: start_folder_libraries.sh PROGRAM MODULE...
set -euo pipefail
program=$(realpath "$1")
shift
tmp=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$tmp/work
mkdir "$work"
# The libraries the program links, as the loader finds them from elsewhere.
while read -r name arrow path _; do
  [ "$arrow" = '=>' ] && [ -f "$path" ] && cp "$path" "$work/$name"
done < <(cd / && ldd "$program")
[ -f "$work/libjpeg.so.62" ] || fail "$program does not link libjpeg.so.62"
cp "$@" "$work/"

(cd "$work" && exec env QT_QPA_PLATFORM=offscreen "$program") >"$tmp/log" 2>&1 &
pid=$!
# Up with its libraries mapped, then a while with its window shown.
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || { cat "$tmp/log"; fail "$program ended at start"; }
  grep -q 'libQt6Widgets' "/proc/$pid/maps" 2>/dev/null && break
  sleep 0.1
done
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$tmp/log"; fail "$program ended"; }
from_work=$(awk -v w="$work/" 'index($6, w) == 1 { print $6 }' "/proc/$pid/maps" | sort -u)
[ -z "$from_work" ] || fail "$program loaded from the folder it started in: $from_work"
jpeg=$(awk '$6 ~ /libjpeg\.so/ { print $6; exit }' "/proc/$pid/maps")
[ -n "$jpeg" ] || fail "$program has no libjpeg mapped"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "$program started in a folder of $(ls "$work" | wc -l) libraries by its own names loaded none; libjpeg from $jpeg"
