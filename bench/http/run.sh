#!/usr/bin/env bash
# make_http_request against the curl command line, side by side on one loopback server.
# Usage: bench/http/run.sh <build-dir> [rounds]
set -euo pipefail
build="${1:?usage: bench/http/run.sh <build-dir> [rounds]}"
rounds="${2:-5}"
# shellcheck source=bench/http/start_server.sh
source "$(dirname "$0")/../http/start_server.sh"
base="http://127.0.0.1:$port"

# curl reads the 1,000 small requests from a config file; "Connection: close" keeps it from
# reusing connections, as make_http_request never does.
for i in $(seq 1000); do
  printf 'url = "%s/small?n=%d"\noutput = "/dev/null"\n' "$base" "$i"
done >"$work/many.curl"

median() { sort -n | sed -n "$(((rounds + 1) / 2))p"; }
maximum() { sort -n | tail -n1; }

# (a) time from the call to the decoded text, measured inside each program (no process start).
: >"$work/a_ours"
: >"$work/a_curl"
for _ in $(seq "$rounds"); do
  "$bench" fetch "$base/big.json" 2>/dev/null >>"$work/a_ours"
  rm -f "$work/m"
  seconds="$("$bench" measure "$work/m" curl -s -o /dev/null -w '%{time_total}\n' "$base/big.json")"
  echo "$(awk -v s="$seconds" 'BEGIN { printf "%.1f", s * 1000 }') $(cut -d' ' -f2 "$work/m")" \
    >>"$work/a_curl"
done

# (b) whole-process wall time for 1,000 requests, 100 in flight.
: >"$work/b_ours"
: >"$work/b_curl"
for _ in $(seq "$rounds"); do
  "$bench" measure "$work/b_ours" "$bench" many "$base/small" 1000 100 >/dev/null
  # curl's parallel mode draws its progress meter even with -s.
  "$bench" measure "$work/b_curl" curl -s -Z --parallel-max 100 -H "Connection: close" \
    -K "$work/many.curl" >/dev/null 2>&1
done

# (c) memory for a 1 GiB body: held once as bytes, handed on as text without a second copy.
read -r huge_ms huge_rss < <("$bench" fetch "$base/huge" 2>/dev/null)

col() { cut -d' ' -f"$2" "$1"; }
ours_big="$(col "$work/a_ours" 1 | median)"
curl_big="$(col "$work/a_curl" 1 | median)"
ours_big_rss="$(col "$work/a_ours" 2 | maximum)"
curl_big_rss="$(col "$work/a_curl" 2 | maximum)"
ours_many="$(col "$work/b_ours" 1 | median)"
curl_many="$(col "$work/b_curl" 1 | median)"
ours_many_rss="$(col "$work/b_ours" 2 | maximum)"
curl_many_rss="$(col "$work/b_curl" 2 | maximum)"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f MB", k / 1024 }'; }

echo "HTTP: make_http_request vs curl on one loopback server, median of $rounds rounds"
printf '%-40s %12s %12s %8s\n' "" "tessarin" "curl" "ratio"
printf '%-40s %9.0f ms %9.0f ms %8s   (target <= 1.30x)\n' \
  "(a) 100 MB JSON, call to decoded text" "$ours_big" "$curl_big" "$(ratio "$ours_big" "$curl_big")"
printf '%-40s %12s %12s\n' "    peak memory of the process" "$(mb "$ours_big_rss")" "$(mb "$curl_big_rss")"
printf '%-40s %9.0f ms %9.0f ms %8s\n' "(b) 1,000 GETs, 100 in flight, no reuse" \
  "$ours_many" "$curl_many" "$(ratio "$ours_many" "$curl_many")"
printf '%-40s %12s %12s\n' "    peak memory of the process" "$(mb "$ours_many_rss")" "$(mb "$curl_many_rss")"
printf '%-40s %9.0f ms %12s   %s\n' "(c) 1 GiB body, call to decoded text" "$huge_ms" "" \
  "peak memory $(mb "$huge_rss"), $(awk -v k="$huge_rss" 'BEGIN { printf "%.2f", k * 1024 / 2^30 }')x the body"
echo "(a) is timed inside each program (curl: its own time_total, body to /dev/null);"
echo "    (b) is each whole process, start-up included."
