#!/usr/bin/env bash
# Prints the SQL service's figures next to the sqlite3 command line's, measured in one run.
# Usage: bench/storage/run.sh <build-dir>
set -euo pipefail
build="${1:?usage: $0 <build-dir>}"
cmake --build "$build" --target sql_bench >/dev/null
work="$(mktemp -d "${TMPDIR:-/tmp}/tessarin-sql-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$build/bench/storage/sql_bench" "$work" "$(command -v sqlite3)"
