#!/usr/bin/env bash
# Builds the release preset and runs every benchmark program in bench/, one after the other.
# Arguments go to each program (for example --benchmark_filter=Tween).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
source scripts/display.sh
status=0
for program in $(find build/release/bench -type f -executable -name 'bench_*' | sort); do
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
exit $status
