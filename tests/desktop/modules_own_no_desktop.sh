#!/usr/bin/env bash
# A module links nothing of ours: a copy of desktop inside one would be a
# second message recorder, dialog queue and application state beside the
# program's. Fails on any symbol of desktop defined in a module file.
# Usage: modules_own_no_desktop.sh module.so...
set -euo pipefail
status=0
for module in "$@"; do
  own=$(nm -C --defined-only "$module" | grep -c ' desktop::' || true)
  if [[ $own -ne 0 ]]; then
    echo "FAIL: $module defines $own symbols of desktop:" >&2
    nm -C --defined-only "$module" | grep ' desktop::' | head >&2
    status=1
  fi
done
exit $status
