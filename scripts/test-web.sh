#!/usr/bin/env bash
# The web build's test. Builds it (scripts/web.sh), checks the standard-library stand-ins it
# compiles with (cmake/web/CompatCheck.cpp), checks that the headless build under node
# plays the bot's attempts with the native build's result lines, then drives the page in Debian's
# headless Chromium at a phone's size (web/test: touch, canvas read-back, saves across a
# reload). Screenshots and a line of measurements land in build/web/shots.
#
#   scripts/test-web.sh [-j N]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)
[[ "${1:-}" == "-j" ]] && jobs=${2:?-j needs a number}

scripts/web.sh -j "$jobs"
export NODE_PATH=/usr/share/nodejs

echo "== the standard-library stand-ins of the web build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
em++ -std=c++20 -O2 -fexceptions -Wno-dollar-in-identifier-extension -isystem cmake/web/include \
  -include cmake/web/include/WebCompat.h cmake/web/CompatCheck.cpp -o "$work/compat.js"
node --no-experimental-fetch "$work/compat.js"

# The bot's attempt lines must match the native ones exactly. Both builds run the same code on
# IEEE single and double floats with no fused or reordered arithmetic; the game draws from its
# own generator, and the bot picks whole numbers with its own Pick (uniform_int_distribution's
# algorithm is each library's own: libstdc++ and libc++ turn the same numbers into different
# picks). The C math library differs too: glibc's sinf, cosf, sincosf, tanf, asinf, acosf, atan2f
# (and sin, cos, atan2, log, pow) differ from musl's, the web's, in the last bit for 0.3 % to 14 %
# of arguments, and Bullet's rotations and the game's angles grow those bits into another attempt
# by the fifth; so the native build links musl's own (cmake/Dependencies.cmake). The game's own
# draws are one statement each where several feed one call or expression: g++ evaluates a call's
# arguments right to left, clang left to right. With that the lines (and every frame's
# transforms) agree through all 30 attempts of --seed 7 and of --seed 2; 24 are compared.
echo "== the headless web build against the native one"
native=build/ci-release/app/pitmaw
if [[ ! -x $native ]]; then
  cmake --preset ci-release >/dev/null
  cmake --build --preset ci-release -j "$jobs" --target pitmaw
fi
attempts=24
mkdir "$work/native" "$work/web"
"$native" --headless --bot --attempts "$attempts" --seed 7 --save-dir "$work/native" |
  grep '^attempt' >"$work/native.txt"
node --no-experimental-fetch build/web/app/pitmaw-node.js --headless --bot --attempts "$attempts" --seed 7 \
  --save-dir "$work/web" | grep '^attempt' >"$work/web.txt"
if ! diff -u "$work/native.txt" "$work/web.txt"; then
  echo "test-web: the web build's bot lines differ from the native ones (above)" >&2
  exit 1
fi
echo "the $attempts attempt lines of --bot --seed 7 are the same"

echo "== the page in headless Chromium"
command -v npm >/dev/null || scripts/setup.sh <(echo npm)
(cd web/test && npm ci --no-audit --no-fund --loglevel=error)
PITMAW_SITE=build/web/site PITMAW_SHOTS=build/web/shots node --test web/test/page.test.mjs
