#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. JOBS=N in the
# environment sets the number of parallel jobs (see scripts/build-jobs.sh).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset default
jobs=$(scripts/build-jobs.sh)
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"
