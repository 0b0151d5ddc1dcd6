#!/usr/bin/env bash
# Fails, saying how to mend it, when the locale named by $1 is not generated
# on this machine: the tests that need it then fail instead of running in C.
# Usage: locale_installed.sh ru_RU.UTF-8
set -euo pipefail
if [[ -n $(LC_ALL=$1 locale 2>&1 >/dev/null || true) ]]; then
  echo "FAIL: the locale $1 is not generated on this machine." >&2
  echo "Generate it as root: localedef -i ${1%%.*} -f ${1#*.} $1" >&2
  exit 1
fi
echo "$1 is generated"
