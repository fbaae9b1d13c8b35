#!/usr/bin/env bash
# `make fuzz`: builds the fuzz targets with clang and libFuzzer (build-fuzz), then runs each for
# FUZZ_SECONDS. New inputs stay in build-fuzz; a crash, hang or leak is copied into
# fuzz/regressions/<target>/ (ctest replays that folder) and fails the run.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
jobs="${JOBS:-$(nproc)}"
targets=(${FUZZ_TARGETS:-url media_type body_decoding response_head bridge_message asset_path sql_values body_route})

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARIN_FUZZ=ON -DTESSARIN_TESTS=OFF -DTESSARIN_BENCH=OFF >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" || exit 1

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
summary=()
for name in "${targets[@]}"; do
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  start=$(date +%s.%N)
  log="$build/fuzz-$name.log"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts" \
    "$work" "$root/fuzz/corpus/$name" >"$log" 2>&1
  code=$?
  cpu=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", (e - s) / 60 }')
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=0
  for artifact in "$artifacts"*; do
    [[ -f "$artifact" ]] || continue
    mkdir -p "$root/fuzz/regressions/$name"
    cp "$artifact" "$root/fuzz/regressions/$name/"
    found=$((found + 1))
  done
  rm -f "$artifacts"*
  if ((code != 0 || found > 0)); then
    status=1
    echo "fuzz: $name FAILED (exit $code); inputs copied to fuzz/regressions/$name; see $log" >&2
    grep -m 20 -E "ERROR|property broken|SUMMARY" "$log" >&2
  fi
  summary+=("$(printf '%-15s %5s CPU-min %12s runs  %d findings' "$name" "$cpu" "${runs:-?}" "$found")")
done
printf '%s\n' "${summary[@]}"
exit $status
