#!/usr/bin/env bash
# Builds the bench preset and measures both programs as whole processes against
# their floors on an X server of its own, then rewrites docs/benchmarks.md and
# its plot. RUNS=N sets the runs of each figure (default 15); about 15
# minutes. Run it under taskset to measure on some processors only: "all
# cores" are then those; NOTE="..." adds a sentence to the page's head (why
# so few, say).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-15}
screen=1920x1080x24

scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j"${JOBS:-8}" \
  --target tavrel tavrel2 scheme_pictures bench_calc bare_window map_timer
locale -a 2>/dev/null | grep -qix 'ru_RU.utf8' \
  || { echo "benchmark-page.sh: the ru_RU.UTF-8 locale is not generated" >&2; exit 1; }

tests/support/with-xvfb.sh --screen "$screen" \
  /usr/bin/python3 bench/benchmark_page.py --build build-bench --runs "$runs" \
  --screen "$screen" --page docs/benchmarks.md --plot docs/benchmarks-picture-open.png \
  --note "${NOTE:-}"
