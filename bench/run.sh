#!/usr/bin/env bash
# `make bench`: every benchmark, each printing its ratios against a reference tool.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
status=0
python3 "$here/startup/measure.py" "$build" || status=1
for suite in storage http upload ui soak; do
  if [[ -x "$here/$suite/run.sh" ]]; then
    echo
    "$here/$suite/run.sh" "$build" || status=1
  fi
done
exit $status
