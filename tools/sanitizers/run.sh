#!/usr/bin/env bash
# `make test-asan` / `make test-tsan`: a sanitizer build in a folder of its own, then its tests.
#   run.sh asan   core, unit tests and tessarin-headless with ASan+UBSan; the unit layer and the
#                 browser journeys against that binary
#   run.sh tsan   ThreadSanitizer; the storage and HTTP suites
# Any report fails the run.
set -euo pipefail
mode="${1:?asan or tsan}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/tools/sanitizers"
jobs="${JOBS:-$(nproc)}"

case "$mode" in
  asan) build="${ASAN_BUILD:-$root/build-asan}" sanitize=address ;;
  tsan) build="${TSAN_BUILD:-$root/build-tsan}" sanitize=thread ;;
  *) echo "usage: $0 asan|tsan" >&2; exit 2 ;;
esac

# -O1 keeps stacks readable and the build quick; the benchmarks are not needed here.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DTESSARIN_SANITIZE="$sanitize" -DTESSARIN_BENCH=OFF >/dev/null

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tsan.supp"

if [[ "$mode" == tsan ]]; then
  mapfile -t targets < <(sed -n 's/^add_executable(\([a-z_]*\).*/\1/p' \
    "$root/tests/storage/CMakeLists.txt" "$root/tests/http/CMakeLists.txt")
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
  (cd "$build" && ctest -L 'storage|http' --output-on-failure -j "$jobs")
  exit 0
fi

cmake --build "$build" -j "$jobs"
(cd "$build" && ctest --output-on-failure -j "$jobs")

# The browser journeys: tessarin-headless writes any report to a file, which fails the run.
reports="$build/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/asan"
export UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports/ubsan"
status=0
(cd "$root/e2e" && TESSARIN_BUILD="$build" npm run --silent test:browser) || status=$?
if compgen -G "$reports/*" >/dev/null; then
  echo "sanitizer reports from tessarin-headless:" >&2
  cat "$reports"/* >&2
  status=1
fi
exit $status
