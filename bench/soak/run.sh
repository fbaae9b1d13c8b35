#!/usr/bin/env bash
# The soak: 200 bridge calls a second for 60 s through tessarin-headless.
# Usage: bench/soak/run.sh <build-dir> [seconds] [calls-per-second]
set -euo pipefail
exec python3 "$(dirname "$0")/soak.py" "$@"
