#!/usr/bin/env bash
# Response tree and JSON editor figures in Debian's Chromium through tessarin-headless, then the
# e2e benches: large bodies and a large import in Chromium and in the real app, a long history.
# Usage: bench/ui/run.sh <build-dir> [rounds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: bench/ui/run.sh <build-dir> [rounds]}"
[[ -x "$build/src/platform/tessarin-headless" ]] || { echo "tessarin-headless not built under $build" >&2; exit 1; }
[[ -d "$here/../../e2e/node_modules/playwright-core" ]] || { echo "run npm ci in e2e/ first" >&2; exit 1; }
status=0
node "$here/tree-bench.mjs" "$build" "${2:-3}" || status=1
node "$here/editor-bench.mjs" "$build" || status=1
echo
(cd "$here/../../e2e" && TESSARIN_BUILD="$build" npx vitest run --config vitest.bench.config.ts \
  --reporter=dot) || status=1
exit $status
