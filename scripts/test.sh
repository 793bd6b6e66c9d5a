#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every test twice: an
# optimised build and an AddressSanitizer + UndefinedBehaviorSanitizer build, both with warnings
# as errors; then checks every data file with tools/checkdata; then builds the game for the web
# and plays it in a headless browser (scripts/test-web.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/format.sh
jobs=$(nproc)

source scripts/display.sh

for preset in ci-release ci-asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# Every file of data/ through the game's own loaders (the test suite above has also replayed
# every fuzz target's corpus and crash inputs, under the sanitizers in ci-asan).
echo "== checkdata"
build/ci-release/tools/checkdata/checkdata data

# The web build and its browser test: about 10 minutes on 2 cores once the native build above is
# there; boxed at 30.
echo "== web"
timeout 1800 scripts/test-web.sh
