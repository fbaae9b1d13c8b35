# Sourced by the HTTP benchmarks: finds the bench programs under $build, starts the loopback
# bench server and sets $bench, $work (removed on exit) and $port.
find_bin() { find "$build" -type f -name "$1" -perm -u+x | head -n1; }
bench="$(find_bin tessarin_http_bench)"
server_bin="$(find_bin tessarin_http_bench_server)"
[[ -x "$bench" && -x "$server_bin" ]] || { echo "HTTP bench programs not built under $build" >&2; exit 1; }
command -v curl >/dev/null || { echo "curl is not installed" >&2; exit 1; }

work="$(mktemp -d)"
server=""
cleanup() {
  if [[ -n "$server" ]]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$server_bin" >"$work/port" &
server=$!
for _ in $(seq 200); do [[ -s "$work/port" ]] && break; sleep 0.05; done
port="$(head -n1 "$work/port")"
[[ -n "$port" ]] || { echo "bench server did not start" >&2; exit 1; }
