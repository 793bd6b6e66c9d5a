#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every test twice: an
# optimised build and an AddressSanitizer + UndefinedBehaviorSanitizer build, both with warnings
# as errors; then checks every data file with tools/checkdata; then builds the game for the web
# and plays it in a headless browser (scripts/test-web.sh). Each part says how long it took.
# The sanitizer build leaves out the bot's long runs (label "bot-runs"): minutes each there, and
# the optimised build runs them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/format.sh
jobs=$(nproc)
# Prints the time since the last mark: "-- NAME took M min S s".
mark=$SECONDS
took() {
  local spent=$((SECONDS - mark))
  echo "-- $1 took $((spent / 60)) min $((spent % 60)) s"
  mark=$SECONDS
}
took "installing and the format check"

source scripts/display.sh

for preset in ci-release ci-asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  took "the $preset build"
  ctest --preset "$preset" -j "$jobs"
  took "the $preset tests"
done

# Every file of data/ through the game's own loaders (the test suite above has also replayed
# every fuzz target's corpus and crash inputs, under the sanitizers in ci-asan).
echo "== checkdata"
build/ci-release/tools/checkdata/checkdata data
took "checkdata"

# The web build and its browser test: about 10 minutes on 2 cores once the native build above is
# there; boxed at 30.
echo "== web"
timeout 1800 scripts/test-web.sh
took "the web build and its browser test"
echo "-- all of it took $((SECONDS / 60)) min $((SECONDS % 60)) s"
