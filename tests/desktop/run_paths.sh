#!/usr/bin/env bash
# Every program, test program and module given, or found in a folder given,
# has run paths (RPATH and RUNPATH) of absolute or $ORIGIN-based folders only.
# The dynamic loader takes an empty or relative element as a folder of the
# current one, so a library named like one the program needs, left in the
# folder the program starts in, would be loaded and run. With --not-under
# FOLDER no element may lead into FOLDER either: an installation must not
# search the build.
# Usage: run_paths.sh [--not-under FOLDER] FILE_OR_FOLDER...
set -euo pipefail
not_under=
if [ "${1:-}" = --not-under ]; then
  not_under=$(realpath -m "$2")
  shift 2
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

files=()
for path in "$@"; do
  if [ -d "$path" ]; then
    while IFS= read -r -d '' file; do
      is_elf "$file" && files+=("$file")
    done < <(find "$path" -type f ! -name '*.o' ! -name '*.a' -size +0 -print0)
  else
    [ -f "$path" ] && is_elf "$path" || fail "not a program or module: $path"
    files+=("$path")
  fi
done
[ ${#files[@]} -gt 0 ] || fail "no program or module in $*"

faults=()
for file in "${files[@]}"; do
  while IFS= read -r line; do
    kind=${line%% *}
    paths=${line#* }
    # Split on ':' keeping every empty element, a trailing one too.
    IFS=: read -r -a elements <<<"$paths:"
    for element in "${elements[@]}"; do
      case $element in
        '$ORIGIN' | '$ORIGIN/'*) resolved=$(dirname "$file")${element#'$ORIGIN'} ;;
        '${ORIGIN}' | '${ORIGIN}/'*) resolved=$(dirname "$file")${element#'${ORIGIN}'} ;;
        /*) resolved=$element ;;
        '') faults+=("$file: $kind [$paths] has an empty element (the current folder)"); continue ;;
        *) faults+=("$file: $kind [$paths] has the relative element '$element'"); continue ;;
      esac
      if [ -n "$not_under" ]; then
        case $(realpath -m "$resolved")/ in
          "$not_under"/*) faults+=("$file: $kind [$paths] leads into $not_under") ;;
        esac
      fi
    done
  done < <(readelf -d "$file" 2>/dev/null | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\1 \2/p')
done
if [ ${#faults[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "run paths of ${#files[@]} programs and modules: absolute or \$ORIGIN-based"
