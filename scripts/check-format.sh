#!/usr/bin/env bash
# Fails when the clang-format found first on PATH would change any tracked C++
# file. .clang-format gives one layout under Debian 12's clang-format 14 and
# Debian 13's 19; CI runs this under both. Two forms the versions lay out
# differently whatever the options, so the code avoids them: a broken chain of
# conditional operators (19 aligns the nested ones), and an empty braced
# initialiser after an elaborated type, `struct stat info {}` (14 takes it for
# a struct definition): write `struct stat info = {};`.
# Usage: scripts/check-format.sh [CLANG_FORMAT]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-clang-format}
echo "format check: $("$tool" --version)"
git ls-files -z '*.cpp' '*.h' | xargs -0 "$tool" --dry-run -Werror
