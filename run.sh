#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program in the working folder
# build/work, which holds the three scheme pictures and gets the protocol.
# ./run.sh starts the plunge calculator tavrel2; ./run.sh tavrel the Los calculator.
# JOBS=N in the environment sets the number of parallel build jobs.
set -euo pipefail
cd "$(dirname "$0")"
program=${1:-tavrel2}
case "$program" in
  tavrel|tavrel2) ;;
  *) echo "usage: ./run.sh [tavrel2|tavrel]" >&2; exit 2 ;;
esac
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(scripts/build-jobs.sh)" --target "$program" scheme_pictures
cd build/work
exec "../bin/$program"
