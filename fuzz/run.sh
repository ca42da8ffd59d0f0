#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, seeded from our content files and the inputs of past
# findings (fuzz/regressions/TARGET). Fails when any target finds a crash, a hang or a leak;
# the input is left in BUILD/crashes/.
#   fuzz/run.sh BUILD SECONDS
set -euo pipefail
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)

seeds() {
  case $1 in
    vehicles) echo "$root/content/data/vehicles.json" ;;
    animals) echo "$root/content/data/animals.json" ;;
    surfaces) echo "$root/content/data/surfaces.json" ;;
    drivers) echo "$root/content/data/drivers.json" ;;
    presets) echo "$root"/content/data/presets/*.json "$root"/content/scenarios/presets/*.json ;;
    track) echo "$root"/content/tracks/*.json ;;
    scenario) echo "$root"/content/scenarios/*.json "$root"/tests/kart/scenarios/*.json ;;
    store) echo "$root"/fuzz/corpus/store/* ;;
    inputs) echo "$root"/tests/race/scripts/*.json ;;
    flags) echo "$root"/fuzz/corpus/flags/* ;;
  esac
}

# The store target rewrites a database per input; memory-backed files spare the disk its syncs.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$build/crashes"
failed=()
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  name=${name#fuzz_}
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # shellcheck disable=SC2046
  cp -n $(seeds "$name") "$corpus"/ 2>/dev/null || true
  dirs=("$corpus")
  [ -d "$root/fuzz/regressions/$name" ] && dirs+=("$root/fuzz/regressions/$name")
  log="$build/crashes/$name.log"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/crashes/$name-" "${dirs[@]}" > "$log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "fuzz $name: FINDING (see $log)"
    grep -m3 -E 'ERROR|SUMMARY|Test unit written' "$log" || true
    failed+=("$name")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: findings in ${failed[*]}"; exit 1; }
