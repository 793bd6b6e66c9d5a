#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game.
# Extra arguments go to the game (for example --headless --frames 600).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh
cmake --preset release -DPITMAW_TESTS=OFF -DPITMAW_BENCH=OFF >/dev/null
cmake --build --preset release --target pitmaw -j "$(nproc)"
exec build/release/app/pitmaw "$@"
