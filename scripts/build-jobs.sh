#!/usr/bin/env bash
# Prints how many parallel jobs a build or test run uses: JOBS from the
# environment when it is a positive number, else one for each processor but no
# more than one for each 1.5 GB of available memory (a C++ compile of the Qt
# code under the sanitizers takes about that much), and at least one.
set -euo pipefail
if [[ ${JOBS:-} =~ ^[1-9][0-9]*$ ]]; then
  echo "$JOBS"
  exit 0
fi
[ -z "${JOBS:-}" ] || echo "JOBS=$JOBS is not a positive number; using the default" >&2
cpus=$(nproc)
kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
jobs=$cpus
if [ -n "$kb" ]; then
  by_memory=$((kb / 1572864))
  ((by_memory < jobs)) && jobs=$by_memory
fi
((jobs >= 1)) || jobs=1
echo "$jobs"
