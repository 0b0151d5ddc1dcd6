#!/usr/bin/env bash
# The include check itself: on a small tree of two rooms it passes while every
# include keeps to the table, and fails, naming the file and line, once a room
# includes one its row does not allow.
set -euo pipefail
checker=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/docs" "$tree/low" "$tree/high" "$tree/tests"
cat >"$tree/docs/architecture.md" <<'PAGE'
# Architecture
## Rooms and arrows
| room | includes of ours |
|---|---|
| `high/` | low — never tests |
| `low/` | none (the C++ library only) |
| `tests/` | the rooms they exercise |
## Next section
| `low/` | high |
PAGE
echo '#include "low/a.h"' >"$tree/high/b.cpp"
echo '#include "low/other.h"' >"$tree/low/a.h"
echo '#include "high/b.h"' >"$tree/tests/t.cpp"
python3 "$checker" "$tree" >/dev/null || { echo "FAIL: a tree that keeps to its table was refused"; exit 1; }

printf '// a comment\n  #  include "high/b.h"\n' >"$tree/low/c.cpp"
if out=$(python3 "$checker" "$tree" 2>&1); then
  echo "FAIL: low/ including high/ passed"; exit 1
fi
grep -q 'low/c.cpp:2: low/ may not include high/' <<<"$out" || { echo "FAIL: unexpected report: $out"; exit 1; }
echo "include check: passes a clean tree, refuses low/c.cpp:2"
