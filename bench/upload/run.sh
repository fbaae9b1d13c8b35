#!/usr/bin/env bash
# Uploads from disk: make_http_request with a 1 GiB file (whole body, then one multipart part)
# against curl's --data-binary @file and -F file=@file, side by side on one loopback server.
# Usage: bench/upload/run.sh <build-dir> [rounds]
set -euo pipefail
build="${1:?usage: bench/upload/run.sh <build-dir> [rounds]}"
rounds="${2:-3}"
# shellcheck source=bench/http/start_server.sh
source "$(dirname "$0")/../http/start_server.sh"
url="http://127.0.0.1:$port/upload"

# 1 GiB of varied bytes (not a sparse file): the page cache holds it after the first read.
head -c 16777216 /dev/urandom >"$work/block"
for _ in $(seq 64); do cat "$work/block"; done >"$work/upload.bin"
rm -f "$work/block"
cat "$work/upload.bin" >/dev/null

median() { sort -n | sed -n "$(((rounds + 1) / 2))p"; }
maximum() { sort -n | tail -n1; }
col() { cut -d' ' -f"$2" "$1"; }

for kind in binary multipart; do
  : >"$work/ours_$kind"
  : >"$work/curl_$kind"
done
for _ in $(seq "$rounds"); do
  for kind in binary multipart; do
    "$bench" upload "$url" "$work/upload.bin" "$kind" >>"$work/ours_$kind"
  done
  # curl's --data-binary @file holds the whole file in memory and refuses 1 GiB here
  # ("out of memory"); -T streams it from disk, as our call does, sent as a POST.
  "$bench" measure "$work/curl_binary" curl -s -o /dev/null -X POST -H "Expect:" -T "$work/upload.bin" "$url"
  "$bench" measure "$work/curl_multipart" curl -s -o /dev/null -F "file=@$work/upload.bin" "$url"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f MB", k / 1024 }'; }

echo "Uploads: a 1 GiB file from disk, make_http_request vs curl, median of $rounds rounds"
printf '%-34s %12s %12s %8s %26s\n' "" "tessarin" "curl" "ratio" "tessarin memory above idle"
for kind in binary multipart; do
  ours="$(col "$work/ours_$kind" 1 | median)"
  theirs="$(col "$work/curl_$kind" 1 | median)"
  # Peak resident memory of the whole process minus its resident memory just before the upload.
  above="$(awk '{ print $2 - $3 }' "$work/ours_$kind" | maximum)"
  label="$([[ $kind == binary ]] && echo "(u1) whole body, -T" || echo "(u2) multipart part, -F")"
  printf '%-34s %9.0f ms %9.0f ms %8s %20s   (targets <= 1.20x, < 64 MB)\n' \
    "$label" "$ours" "$theirs" "$(ratio "$ours" "$theirs")" "$(mb "$above")"
done
echo "curl's time is its whole process (start-up included); tessarin's is one call, timed"
echo "inside the program."
