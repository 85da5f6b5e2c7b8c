#!/usr/bin/env bash
# Builds everything and runs every test: the unit, screen and end-to-end tests
# through CTest, then a short run of each fuzz target under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default

# Fuzzing: a bounded number of runs and seconds per target, so the suite
# stays short.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers
fuzz_runs=${ORVAN_FUZZ_RUNS:-20000}
fuzz_seconds=${ORVAN_FUZZ_SECONDS:-30}
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "fuzzing $name ($fuzz_runs runs, at most $fuzz_seconds s)"
  "$target" -runs="$fuzz_runs" -max_total_time="$fuzz_seconds" -max_len=4096 -artifact_prefix="$work/" "$work" >"$work.log" 2>&1 || { tail -40 "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "fuzz targets: no crash"
