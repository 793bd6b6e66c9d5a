#!/usr/bin/env bash
# Takes the same moments of play in an older build of the game and in this tree, and puts each
# pair side by side ("before" left, "now" right) in one JPEG:
#
#   scripts/before-after.sh [FOLDER]       (default docs/before-after)
#   BEFORE=COMMIT scripts/before-after.sh   (the older build; default 3053309, the hole phase
#                                            before the pit and the anti-aliasing)
#   KEEP_BEFORE=1 scripts/before-after.sh   (keeps the older tree and its build for the next run)
#
# The older commit is checked out as a detached worktree under build/, built with its own release
# preset and run with its own options; this tree is built with ci-release. Both sides run in a
# 540 x 960 window stepping a fixed 1/60 s from the same seed, so a picture shows the same moment
# on every machine. The times differ where the two builds reach a moment at different seconds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
out=$(realpath -m "${1:-docs/before-after}")
before=${BEFORE:-3053309}
tree=$root/build/before-tree
cores=${PITMAW_CORES:-0-2}

scripts/setup.sh
for tool in montage convert identify; do
  command -v "$tool" >/dev/null || {
    echo "before-after: ImageMagick's $tool is needed to put the pictures side by side" >&2
    exit 1
  }
done

echo "before-after: building this tree (ci-release)"
cmake --preset ci-release -DPITMAW_TESTS=OFF -DPITMAW_BENCH=OFF >/dev/null
taskset -c "$cores" cmake --build --preset ci-release --target pitmaw -j4 >/dev/null
declare -A game=([now]=$root/build/ci-release/app/pitmaw)

echo "before-after: building $before in $tree"
if [[ ! -d $tree ]]; then git worktree add --quiet --detach "$tree" "$before" >/dev/null; fi
git -C "$tree" checkout --detach --quiet "$before"
(cd "$tree" && cmake --preset release -DPITMAW_TESTS=OFF -DPITMAW_BENCH=OFF >/dev/null &&
  taskset -c "$cores" cmake --build --preset release --target pitmaw -j4 >/dev/null)
game[old]=$tree/build/release/app/pitmaw

source scripts/display.sh
source scripts/old-prefs.sh
work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  if [[ -n "${pitmaw_xvfb_pid:-}" ]]; then kill "$pitmaw_xvfb_pid" 2>/dev/null || true; fi
  if [[ -z "${KEEP_BEFORE:-}" ]]; then git worktree remove --force "$tree" 2>/dev/null || true; fi
}
trap cleanup EXIT
mkdir -p "$out"

# save SIDE NAME ATTEMPTS [ENTRY...]: a save under $work/SIDE/saves/NAME after `attempts` attempts
# of the headless bot (seed 7); the entries ("i key 5", "s key text") go into an old preference
# file that both builds carry over at their first start.
save() {
  local side=$1 name=$2 attempts=$3
  shift 3
  local dir="$work/$side/saves/$name"
  mkdir -p "$dir"
  if (($#)); then write_old_prefs "$dir" "$@"; fi
  if ((attempts > 0)); then
    taskset -c "$cores" "${game[$side]}" --headless --bot --attempts "$attempts" --seed 7 --save-dir "$dir" \
      >"$work/$side-save-$name.log" 2>&1
  fi
}

# shot SIDE NAME SAVE SECONDS [game options...]: SAVE is "fresh" or a save's name.
shot() {
  local side=$1 name=$2 save=$3 at=$4
  shift 4
  local dir="$work/$side/run-$name"
  if [[ $save == fresh ]]; then mkdir -p "$dir"; else cp -r "$work/$side/saves/$save" "$dir"; fi
  if ! taskset -c "$cores" "${game[$side]}" --seed 7 --save-dir "$dir" --screenshot "$work/$side/$name.png" \
    --at "$at" "$@" >"$work/$side-$name.log" 2>&1 || [[ ! -f "$work/$side/$name.png" ]]; then
    echo "before-after: the $side picture $name was not written:" >&2
    tail -n 5 "$work/$side-$name.log" >&2
    exit 1
  fi
}

# pair NAME: the two pictures side by side, labelled, as FOLDER/NAME.jpg; each side at the
# window's 540 x 960, or scaled down in steps until the file is at most 150 KB.
pair() {
  local name=$1 width
  for width in 540 486 432 378 324; do
    montage -font DejaVu-Sans-Bold -pointsize 30 -background white \
      -label before "$work/old/$name.png" -label now "$work/now/$name.png" \
      -tile 2x1 -geometry "${width}x$((width * 16 / 9))+6+4" -quality 85 "$out/$name.jpg"
    (($(stat -c %s "$out/$name.jpg") <= 150 * 1024)) && break
  done
  echo "  $name.jpg (${width} px a side, $(($(stat -c %s "$out/$name.jpg") / 1024)) KB)"
}

# Steering for the joystick and the border: tap to play, then hold the joystick right and ahead.
steer=$work/steer.script
printf '%s\n' '1.0 tap 540 1100' '1.3 joystick 1 0.2 3' '4.3 joystick 0.3 1 6' >"$steer"

echo "before-after: preparing saves"
save old after-level0 1
save now after-level0 1
# The onboarding of the newer build would hold the first play on the SIZE upgrade; the older
# build has none.
save now onboarded 1 "i Onboarding 3"
large=("s CoinsOwned 1000000000000000" "s DiamondsOwned 1000000000000000" "i level 999" "i Level0 1"
  "i LevelAttempts 999")
save old huge 0 "${large[@]}"
save now huge 0 "${large[@]}" "i Onboarding 3"

echo "before-after: taking the pictures"
# Level 1 after level 0, played by the bot. The newer bot first spends its coins on upgrades at
# the home screen and steers another way, so the same moment comes at other seconds.
# The pit: an oil drum upright on the flat disc before; a crate tipping over the rim now.
shot old pit after-level0 4.3 --bot
shot now pit after-level0 6.9 --bot
# A swallow: a row of bullets falling in.
shot old swallow after-level0 2.4 --bot
shot now swallow after-level0 4.7 --bot
# A size-up, just after the hole grows.
shot old size-up after-level0 3.0 --bot
shot now size-up after-level0 7.2 --bot
# Level 0's target reached, confetti falling.
shot old target fresh 10.6 --bot
shot now target fresh 8.0 --bot
# The joystick while steering.
shot old joystick after-level0 5.5 --script "$steer"
shot now joystick onboarded 5.5 --script "$steer"
# The hole held against the level's right border.
shot old border after-level0 10 --script "$steer"
shot now border onboarded 10 --script "$steer"
# 10^15 coins and gems, level 999, attempt 999, at play.
shot old labels huge 6 --bot
shot now labels huge 6 --bot

echo "before-after: writing $out"
for name in pit swallow size-up target joystick border labels; do pair "$name"; done
