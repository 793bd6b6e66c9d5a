#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (the fuzz preset) and runs one of them.
#   scripts/fuzz.sh TARGET [SECONDS] [JOBS]
# TARGET is one of fuzz/CMakeLists.txt's targets (remote_config, level_pattern, template,
# tuning, script, save_store, shop_document). New inputs go to build/fuzz/corpus/TARGET (seeded from
# fuzz/corpus/TARGET); a crash input is written to fuzz/crashes/TARGET, where the test suite
# replays it from then on: fix the crash, keep the file.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [JOBS]}
seconds=${2:-600}
jobs=${3:-1}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target" -j "$(nproc)"
work=build/fuzz/corpus/$target
mkdir -p "$work" "fuzz/crashes/$target"
# Deep JSON is refused at 64 levels; inputs past 64 KiB find nothing new but take longer.
parallel=()
[[ "$jobs" -gt 1 ]] && parallel=(-jobs="$jobs" -workers="$jobs")
exec "build/fuzz/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 "${parallel[@]}" \
  -artifact_prefix="fuzz/crashes/$target/" -print_final_stats=1
