#!/usr/bin/env bash
# Builds the game and writes a picture of every screen and key moment into one folder, so the
# whole game can be looked at in a minute:
#
#   scripts/gallery.sh [FOLDER]        (default build/gallery)
#   GALLERY_ONLY=REGEX scripts/gallery.sh [FOLDER]   (retakes only the pictures whose names match,
#                                                    keeping the others in FOLDER)
#   GALLERY_SIZE=390x844 scripts/gallery.sh [FOLDER]  (another window size; default 540x960)
#
# Each picture is one run of the game in a window (a virtual display when there is none) that
# steps game time by a fixed 1/60 s, so the same run shows the same moment on every machine. Runs
# start from a fresh save or from one a headless bot run prepared. FOLDER/index.txt says what
# each picture should show.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
out=$(realpath -m "${1:-build/gallery}")
scripts/setup.sh
cmake --preset release -DPITMAW_TESTS=OFF -DPITMAW_BENCH=OFF >/dev/null
cmake --build --preset release --target pitmaw -j "$(nproc)" >/dev/null
game=build/release/app/pitmaw
source scripts/display.sh
source scripts/old-prefs.sh

work=$(mktemp -d)
trap 'rm -rf "$work"; [[ -n "${pitmaw_xvfb_pid:-}" ]] && kill "$pitmaw_xvfb_pid" 2>/dev/null || true' EXIT
only=${GALLERY_ONLY:-}
size=${GALLERY_SIZE:-540x960}
if [[ ! $size =~ ^([0-9]+)x([0-9]+)$ ]]; then
  echo "gallery: GALLERY_SIZE is WIDTHxHEIGHT, for example 390x844 (not '$size')" >&2
  exit 2
fi
window=(--width "${BASH_REMATCH[1]}" --height "${BASH_REMATCH[2]}")
if [[ -z $only ]]; then rm -rf "$out"; fi
mkdir -p "$out"
if [[ -z $only ]]; then : >"$out/index.txt"; fi

# A save after `attempts` attempts of the headless bot (seed 7), under $work/saves/NAME (0: a new
# player's save, only the entries). Extra arguments are entries of an old preference file the
# game carries over at its first start ("i key 5" for an integer, "s key text" for a string), to
# set what play would take long to earn.
preparing=()
prepare() {
  local name=$1 attempts=$2
  shift 2
  mkdir -p "$work/saves/$name"
  if (($#)); then write_old_prefs "$work/saves/$name" "$@"; fi
  if ((attempts > 0)); then
    "$game" --headless --bot --attempts "$attempts" --seed 7 --save-dir "$work/saves/$name" \
      >"$work/prepare-$name.log" 2>&1 &
    preparing+=("$!:$name")
  fi
}

# shot NAME SAVE SECONDS CAPTION [game options...]: SAVE is "fresh" or a prepared save's name.
# Pictures are taken side by side, one game per core; the index keeps the order they are listed in.
jobs_max=$(nproc)
shots=()
shot_pids=()
shot() {
  local name=$1 save=$2 at=$3 caption=$4
  shift 4
  if [[ -n $only && ! $name =~ $only ]]; then return 0; fi
  shots+=("$name")
  printf '%s.png  %s\n' "$name" "$caption" >"$work/$name.caption"
  local dir="$work/run-$name"
  if [[ $save == fresh ]]; then mkdir -p "$dir"; else cp -r "$work/saves/$save" "$dir"; fi
  while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || true; done
  (
    if ! "$game" --seed 7 --save-dir "$dir" "${window[@]}" --screenshot "$out/$name.png" --at "$at" "$@" \
      >"$work/$name.log" 2>&1 ||
      [[ ! -f "$out/$name.png" ]]; then
      touch "$work/$name.failed"
    fi
  ) &
  shot_pids+=("$!")
}

# Waits for every picture, then writes the index in the order the pictures are listed.
finish_shots() {
  # Only the pictures' runs: a virtual display this script started is a job of the shell too.
  if ((${#shot_pids[@]})); then wait "${shot_pids[@]}" || true; fi
  local name failed=0
  for name in "${shots[@]}"; do
    if [[ -f "$work/$name.failed" ]]; then
      echo "gallery: $name was not written:" >&2
      tail -n 5 "$work/$name.log" >&2
      failed=1
      continue
    fi
    if [[ -n $only ]]; then sed -i "/^$name\.png /d" "$out/index.txt"; fi
    cat "$work/$name.caption" >>"$out/index.txt"
    echo "  $name.png"
  done
  return "$failed"
}

# Timed input (positions in reference pixels of the 1080 x 1920 canvas, origin lower-left).
script() {
  local file
  file=$(mktemp "$work/$1.XXXXXX.script")
  shift
  printf '%s\n' "$@" >"$file"
  echo "$file"
}

# more NAME FROM ATTEMPTS JSON: a copy of the prepared save FROM under $work/saves/NAME, played on
# by `attempts` attempts of the headless bot (seed 7) with the remote values JSON.
more() {
  local name=$1 from=$2 attempts=$3 json=$4
  rm -rf "$work/saves/$name"
  cp -r "$work/saves/$from" "$work/saves/$name"
  printf '%s\n' "$json" >"$work/$name.remote.json"
  "$game" --headless --bot --attempts "$attempts" --seed 7 --remote-config "$work/$name.remote.json" \
    --save-dir "$work/saves/$name" >/dev/null 2>&1
}
# Remote values for the run's pictures: a boss only every fifth level, so that level 1 plays the
# run, and a slow hole without the revive offer, so that it is lost short of the finish.
slow_runs='{"I_BOSS_FREQUENCY": 5, "F_HOLE_SPEED": 0.25, "B_CAN_SHOW_REVIVE": false}'
printf '%s\n' "$slow_runs" >"$work/slow_runs.json"

echo "gallery: preparing saves"
prepare after-level0 1
prepare onboarded 1 "i Onboarding 3"
prepare at-level2 2
prepare at-level3 3
prepare session5 5
prepare trial 5 "i UnlockPlays 5"
prepare level5 6
prepare shopper 6 "i UnlockPlays 5" "s DiamondsOwned 120"
prepare skin-due 0 "i UnlockPlays 4"
prepare keys-held 6 "i RewardChestCollectedKey 3"
prepare huge 0 "s CoinsOwned 1000000000000000" "s DiamondsOwned 1000000000000000" "i level 999" "i Level0 1" \
  "i Onboarding 3" "i LevelAttempts 999"
for entry in "${preparing[@]}"; do
  if ! wait "${entry%%:*}"; then
    echo "gallery: the save ${entry#*:} could not be prepared:" >&2
    tail -n 5 "$work/prepare-${entry#*:}.log" >&2
    exit 1
  fi
done
more level1-lost after-level0 1 "$slow_runs"

# Remote values and a copy of the game's data with the boss claim switched on (a setting of the
# game, not a remote value).
printf '{"B_POWERUPS_AS_POPUP": true}\n' >"$work/popup.json"
printf '{"I_FORCED_UPGRADE_FREQUENCY": 99}\n' >"$work/no-nudge.json"
# A slow hole, so that level 2 ends short of power and its boss fight is lost.
printf '{"F_HOLE_SPEED": 0.25}\n' >"$work/slow-hole.json"
cp -r data "$work/boss-data"
sed -i 's/"boss_battle_needs_rv": false/"boss_battle_needs_rv": true/' "$work/boss-data/scene/ABTest.json"
# Three plays of level 1 in a row left to run out of time, after the three free first levels.
failures=("1.0 tap SizeUpgrade" "1.6 tap TimeUpgrade" "2.2 tap PowerUpgrade")
for second in $(seq 3 151); do failures+=("$second.0 tap 540 1500"); done

echo "gallery: writing pictures to $out"
shot 01_welcome fresh 1.9 "a new player: the welcome card over level 0, its demonstration of a hole swallowing a row of weapons"
shot 02_level0_hint fresh 2.5 "the card taken away: the drag-to-steer hint over level 0" \
  --script "$(script ok '1.0 tap FirstTutorialOkButton')"
shot 03_level0_play fresh 6 "level 0 mid-play: the hole swallowing, power texts rising" --bot
shot 04_level0_target fresh 6.8 "level 0 target reached: the bar glowing, the COMPLETE banner, confetti" --bot
shot 05_level0_end fresh 33.2 "level 0 done, after its run: its end screen, the run's multiplier, the reward multiplier's needle sweeping" --bot
shot 06_home after-level0 1.5 "level 1 of a new player: the onboarding dims the home screen, the hand on SIZE's first level, FREE"
shot 07_level1_play after-level0 15 "level 1 mid-play: the timer running, the hole grown" --bot
shot 08_level1_late after-level0 27 "level 1 near its end: a bigger hole, the camera backed away" --bot
shot 09_time_up onboarded 31.6 "time up short of power: the Time's Up! banner" \
  --script "$(script idle '1.0 tap 540 1100')"
shot 10_revive onboarded 33.5 "the revive offer: how much power is missing, a video for more seconds, no thanks" \
  --script "$(script idle2 '1.0 tap 540 1100')"
shot 11_level_menu level5 2 "the level menu over the home screen" \
  --script "$(script menu '1.0 tap LevelMenuButton')"
shot 12_no_internet fresh 2.5 "offline: the no-internet popup" --offline
shot 07a_swallow after-level0 4.7 "a swallow: the pit with what fell in, a pop in its colour, power flying to the bar, the power texts stacked" --bot
shot 07b_size_up after-level0 7.2 "a size-up: SIZE UP! among the power texts, the ring flash around the punched hole" --bot
shot 07c_tipping after-level0 6.9 "a crate tipping over the rim, sinking into the dark of the pit" --bot
shot 13_home_later shopper 1.5 "a later home screen: shops, powerups, settings, level menu around the level"
shot 14_skin_shop shopper 2 "the hole skin shop: the turning preview, tabs, cards by unlock kind" \
  --script "$(script skins '1.0 tap HoleSkinShopButton')"
shot 15_weapon_shop shopper 2 "the weapon skin shop: three styles per weapon, later sets blacked out" \
  --script "$(script weapons '1.0 tap WeaponShopButton')"
shot 16_settings onboarded 2 "the settings panel: sound, music, haptics, privacy" \
  --script "$(script settings '1.0 tap SettingsButton')"
shot 17_end_count_up after-level0 42.5 \
  "a won level's end screen mid count-up: the lines popping in, the next skin's progress counting" --bot
shot 18_end_multiplier after-level0 48 \
  "the reward multiplier: the needle sweeping its segments, the coins at its target, claim, No thanks" --bot
shot 19_end_claimed fresh 37.8 \
  "a claim through the video: the needle stopped on x2, the 100 coins it paid landing in the counter" --bot
shot 20_end_failed at-level2 52.5 "a failed level: TRY AGAIN! and the coins its result earned flying in" \
  --bot --remote-config "$work/slow-hole.json"
shot 21_end_skin_unlock skin-due 31 "the skin-unlock progress: the Gold skin filling to its threshold, UNLOCKED" \
  --bot
shot 22_end_skin_offer trial 75 "the unlocked skin's claim panel: a video keeps it" --bot
shot 23_end_skin_claimed skin-due 35.5 "the skin claimed through the video, flying into the shop button" --bot
shot 24_second_free_upgrade after-level0 1.8 "SIZE taken for free (LV 2): the onboarding moves on to TIME" \
  --script "$(script free '1.0 tap SizeUpgrade')"
shot 25_powerup_onboarding session5 1.5 "the sixth session: the powerup row dimmed but the free magnet, the hand pointing at it"
shot 26_powerup_onboarding_popup session5 1.5 "the same onboarding in the powerup popup: the magnet's card FREE, the others dimmed" \
  --remote-config "$work/popup.json"
shot 27_combo_offer after-level0 150 "three failed plays of level 1 in a row: the combo offer opens on the fourth home screen" \
  --remote-config "$work/no-nudge.json" --script "$(script failures "${failures[@]}")"
shot 28_trial_offer trial 69.5 "a level played in the trial skin picked up from its stand: the offer to keep the skin" --bot
PITMAW_DATA_DIR="$work/boss-data" shot 29_boss_claim at-level2 2.5 \
  "a boss level that needs a video: the boss claim, FIGHT or (after a moment) No thanks"
shot 30_bonus_banner at-level3 1.0 "a bonus level's home screen: the BONUS LEVEL banner sweeping across"
shot 31_daily_rewards shopper 2 "the daily rewards: seven days, today's tile glowing, CLAIM" \
  --script "$(script daily '1.0 tap DailyRewardsButton')"
shot 32_wheel shopper 2 "the fortune wheel: its weighted pieces, the pointer, FREE SPIN" \
  --script "$(script wheel '1.0 tap FortuneWheelButton')"
shot 33_wheel_spinning shopper 3.5 "the wheel mid-spin, easing out" \
  --script "$(script spin '1.0 tap FortuneWheelButton' '2.0 tap WheelSpinButton')"
shot 34_wheel_landed shopper 12 "the wheel landed under the pointer: 150 coins paid, the next free spin in a day, SPIN for a video" \
  --script "$(script spin '1.0 tap FortuneWheelButton' '2.0 tap WheelSpinButton')"
shot 35_key_strip onboarded 9 "a key swallowed in level 1: the key strip with its first key" \
  --script "$(script key '1.0 tap 540 1100' '1.2 joystick 0.2 1 12')"
shot 36_chest keys-held 2 "three keys held: the key chest with its six boxes" \
  --script "$(script chest '1.0 tap ChestButton')"
shot 37_chest_opened keys-held 7 "three boxes opened, the keys spent, the close button back" \
  --script "$(script boxes '1.0 tap ChestButton' '2.0 tap ChestBox1' '3.5 tap ChestBox2' '5.0 tap ChestBox6')"
shot 38_run_dive fresh 8.7 "the end of level 0: the camera dives into the hole on its way to the run" --bot
shot 39_run_look fresh 10.5 "the look down the path to the finish: the gates in their colours, an enemy group before each" --bot
shot 40_run_throw fresh 14.8 "the runner throwing down the path, the first group shattering into pieces at gate x1.1" --bot
shot 41_run_gate fresh 16.8 "gate x1.1 just passed: lit in the passed colour, the next gates' values ahead" --bot
shot 42_run_unlock fresh 26.8 "after the finish jump: SHOTGUN SHELLS UNLOCKED! over the weapon's turning model, its claim" --bot
shot 43_run_best_wall level1-lost 48 "a try after a lost one: the best-score wall (BEST) where that run stopped, the runner coming up to it" \
  --bot --remote-config "$work/slow_runs.json"
shot 44_run_sad level1-lost 50.5 "a losing run stopped short behind gate x1.6, the groups it never reached still standing" \
  --bot --remote-config "$work/slow_runs.json"
shot 45_boss_arena after-level0 33 \
  "a boss level's fight set up: the giant before the grown hole, BOSS FIGHT and its health bar, HOLD TO FIRE! and the hand on the first weapon" \
  --bot
shot 46_boss_fight after-level0 36 "mid-fight: bullets streaming from the hole into the giant, the bar going down, damage numbers" \
  --bot
shot 47_boss_falls after-level0 38.5 "the boss beaten: the ragdoll toppling back as the hole glides under it and grows, +2 gems" --bot
shot 48_boss_unlock after-level0 40 "after the boss fell in: the weapon-unlock panel, SHURIKEN UNLOCKED!, confetti, CLAIM" --bot
shot 49_boss_kick at-level2 49.5 "a fight short of power: the giant reached the hole and kicks, the bar never emptied" \
  --bot --remote-config "$work/slow-hole.json"
shot 50_boss_kicked at-level2 50.5 "kicked over: the camera knocked to the ground, tilted" --bot --remote-config "$work/slow-hole.json"
shot 51_joystick onboarded 5.5 "mid-play: the small see-through joystick under the finger, the hole clear of it" \
  --script "$(script steer '1.0 tap 540 1100' '1.3 joystick 1 0.2 3' '4.3 joystick 0.3 1 6')"
shot 52_border onboarded 10 "the hole steered into the far right corner: the opening stops at the floor's edge, the view below the power bar ends at the kerb" \
  --script "$(script steer2 '1.0 tap 540 1100' '1.3 joystick 1 0.2 3' '4.3 joystick 0.3 1 6')"
shot 53_labels_large huge 1.5 "10^15 coins and gems, level 999, attempt 999: every label short and on one line (1aa, LEVEL 999, 0 / 560)"
shot 54_labels_large_play huge 6 "the same save at play: 999.99T coins, the power bar's goal flag and collected / required" --bot
shot 55_power_goal after-level0 10 "the power bar mid-level: the fill toward the flag at the goal, collected / required in whole units" --bot
shot 56_level_editor fresh 1 "the level editor on pattern 1: the pattern from above, its keys listed along the bottom" \
  --level-editor 1
finish_shots
echo "gallery: $(grep -c . "$out/index.txt") pictures in $out (see index.txt)"
