#!/usr/bin/env bash
# Builds the release preset and runs every benchmark program in bench/, one after the other.
# Arguments go to each program (for example --benchmark_filter=Tween).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
  display=":$((190 + RANDOM % 50))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=$display
  sleep 1
fi
export LIBGL_ALWAYS_SOFTWARE=1
status=0
for program in $(find build/release/bench -type f -executable -name 'bench_*' | sort); do
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
exit $status
