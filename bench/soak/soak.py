#!/usr/bin/env python3
"""Soak: 200 bridge calls a second through tessarin-headless for 60 s, a mix of SQL reads, SQL
writes and HTTP requests to a loopback server. Every call must be answered, and the process's
memory at the end must be within 10% of its memory after the first 5 s.

Usage: soak.py <build-dir> [seconds] [calls-per-second]
"""
import http.client
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from concurrent.futures import ThreadPoolExecutor

DB = "sqlite:tessarin.db"
ROWS = 2000


class Quiet(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        body = json.dumps({"path": self.path, "items": list(range(50))}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    rate = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    binary = os.path.join(build, "src/platform/tessarin-headless")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    target = f"http://127.0.0.1:{server.server_address[1]}/item"

    home = tempfile.mkdtemp(prefix="tessarin-soak-")
    env = dict(os.environ, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
               XDG_CACHE_HOME=f"{home}/cache", DBUS_SESSION_BUS_ADDRESS="disabled:")
    child = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    try:
        ready = json.loads(child.stdout.readline())
        origin, key = ready["origin"], ready["keys"]["main"]

        # One kept-alive connection per sending thread, as the page's own calls go.
        parsed = urllib.parse.urlsplit(origin)
        local = threading.local()

        def call(cmd, args):
            body = json.dumps({"key": key, "cmd": cmd, "args": args}).encode()
            if not hasattr(local, "connection"):
                local.connection = http.client.HTTPConnection(parsed.hostname, parsed.port,
                                                              timeout=60)
            local.connection.request("POST", "/__bridge", body=body, headers={
                "content-type": "application/json", "origin": origin})
            answer = local.connection.getresponse()
            return json.loads(answer.read())

        assert call("plugin:sql|load", {"db": DB})["ok"]
        # A table of a steady size, filled before the clock starts: memory that SQLite's page
        # caches take for a growing table is not a leak, and would hide one.
        assert call("plugin:sql|execute", {"db": DB, "query":
                    "CREATE TABLE IF NOT EXISTS soak (i INTEGER PRIMARY KEY, v TEXT)",
                    "values": []})["ok"]
        assert call("plugin:sql|execute", {"db": DB, "query":
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $1) "
                    "INSERT OR REPLACE INTO soak (i, v) SELECT i, printf('%.200c', 'x') FROM n",
                    "values": [ROWS]})["ok"]

        def one(i):
            kind = i % 3
            if kind == 0:
                reply = call("plugin:sql|execute", {"db": DB, "query":
                             "INSERT OR REPLACE INTO soak (i, v) VALUES ($1, $2)",
                             "values": [i % ROWS, "x" * 200]})
            elif kind == 1:
                reply = call("plugin:sql|select", {"db": DB, "query":
                             "SELECT count(*) AS n FROM soak WHERE i > $1",
                             "values": [i % ROWS - 100]})
            else:
                reply = call("make_http_request", {"method": "GET", "url": f"{target}?{i}"})
            return kind, reply.get("ok") is True or reply.get("error")

        answered = [0, 0, 0]
        failed = []
        lock = threading.Lock()
        memory_at_5s = None
        samples = []  # (second, KiB) every 5 s: a leak climbs, a warm-up levels off
        start = time.monotonic()
        sent = 0
        futures = []
        with ThreadPoolExecutor(max_workers=64) as pool:
            while True:
                elapsed = time.monotonic() - start
                if elapsed >= seconds:
                    break
                if elapsed >= 5 * (len(samples) + 1):
                    samples.append((5 * (len(samples) + 1), rss_kib(child.pid)))
                    memory_at_5s = memory_at_5s or samples[0][1]
                due = int(elapsed * rate) + 1
                while sent < due:
                    futures.append(pool.submit(one, sent))
                    sent += 1
                time.sleep(0.002)
            for future in futures:
                try:
                    kind, ok = future.result(timeout=120)
                    with lock:
                        if ok is True:
                            answered[kind] += 1
                        else:
                            failed.append((kind, ok))
                except Exception as error:  # an unanswered or refused call
                    failed.append(repr(error))
        took = time.monotonic() - start
        memory_end = rss_kib(child.pid)
    finally:
        child.stdin.close()
        child.wait(timeout=30)
        server.shutdown()

    total = sum(answered)
    growth = (memory_end - memory_at_5s) / memory_at_5s if memory_at_5s else 0.0
    print(f"soak: {sent} calls in {took:.1f} s ({sent / took:.0f}/s): {total} answered ok "
          f"(sql writes {answered[0]}, sql reads {answered[1]}, http {answered[2]}), "
          f"{len(failed)} failed")
    print(f"soak: memory after 5 s {memory_at_5s / 1024:.1f} MiB, at the end "
          f"{memory_end / 1024:.1f} MiB ({growth * 100:+.1f}%, target within 10%)")
    print("soak: memory every 5 s (MiB): " + " ".join(f"{kib / 1024:.1f}" for _, kib in samples))
    if failed:
        print(f"soak: first failures: {failed[:5]}")
    return 0 if not failed and total == sent and abs(growth) <= 0.10 else 1


if __name__ == "__main__":
    sys.exit(main())
