#!/usr/bin/env python3
"""Start-up benchmark: tessarin against a bare GTK + WebKitGTK reference, side by side.

For each run: time from launch to the main window appearing in the window manager's list, for
tessarin and for the reference (a splash and a main window, a webview in each), then the PSS of
the whole process tree (WebKit's helper processes included) once the window is up. Runs
alternate so that drift hits both alike.
"""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

RUNS = int(os.environ.get("BENCH_RUNS", "5"))
DRAWN_COLOURS = 24  # a page's first frame has text and pictures; an empty window one colour
FRAME_PROBE = None


def start_display():
    number = random.randint(200, 600)
    while Path(f"/tmp/.X11-unix/X{number}").exists():
        number += 1
    name = f":{number}"
    xvfb = subprocess.Popen(["Xvfb", name, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not Path(f"/tmp/.X11-unix/X{number}").exists():
        time.sleep(0.02)
    env = dict(os.environ, DISPLAY=name, DBUS_SESSION_BUS_ADDRESS="disabled:")
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if subprocess.run(["wmctrl", "-m"], env=env, capture_output=True).returncode == 0:
            break
        time.sleep(0.02)
    return env, [wm, xvfb]


def tree(pid):
    """pid and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
        except OSError:
            continue
        ppid = int(stat.rsplit(")", 1)[1].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def pss_mb(pid):
    total = 0
    for p in tree(pid):
        try:
            for line in Path(f"/proc/{p}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


class ClientListSpy:
    """When each window first appeared in the window manager's client list, from xprop -spy,
    so that timing does not depend on how often we poll."""

    def __init__(self, env):
        self.first_seen = {}
        self.proc = subprocess.Popen(["xprop", "-root", "-spy", "_NET_CLIENT_LIST"], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        current = set()
        for line in self.proc.stdout:
            now = time.monotonic()
            ids = {int(t, 16) for t in line.replace(",", " ").split() if t.startswith("0x")}
            # X reuses window ids: a window counts from its latest arrival in the list.
            for window in ids - current:
                self.first_seen[window] = now
            current = ids

    def seen_at(self, window_id):
        for _ in range(100):
            if int(window_id, 16) in self.first_seen:
                return self.first_seen[int(window_id, 16)]
            time.sleep(0.01)
        raise RuntimeError(f"window {window_id} never appeared in the client list")

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def first_frame(env, window_id):
    """When the window first showed its page drawn, not an empty window (frame_probe.c)."""
    out = subprocess.run([str(FRAME_PROBE), window_id, str(DRAWN_COLOURS), "60"], env=env,
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"window {window_id} never showed its page")
    return float(out.stdout)


def window_of(env, pid, title=None):
    out = subprocess.run(["wmctrl", "-l", "-p"], env=env, capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split(None, 4)
        if len(parts) >= 4 and int(parts[2]) == pid and (title is None or (len(parts) == 5 and parts[4] == title)):
            return parts[0]
    return None


def run_app(binary, env, home, spy):
    env = dict(env, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
               XDG_CACHE_HOME=f"{home}/cache")
    start = time.monotonic()
    proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    splash = None
    while True:
        splash = splash or window_of(env, proc.pid)
        main = window_of(env, proc.pid, "Tessarin")
        if main:
            break
        if time.monotonic() - start > 60:
            raise RuntimeError("tessarin did not show its main window")
        time.sleep(0.05)
    splash_ms = (spy.seen_at(splash) - start) * 1000 if splash and splash != main else float("nan")
    main_ms = (spy.seen_at(main) - start) * 1000
    drawn_ms = (first_frame(env, main) - start) * 1000
    time.sleep(1.0)
    memory = pss_mb(proc.pid)
    subprocess.run(["wmctrl", "-i", "-c", main], env=env)
    proc.wait(timeout=20)
    return splash_ms, main_ms, memory, drawn_ms


def run_reference(binary, env, spy):
    start = time.monotonic()
    proc = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    line = proc.stdout.readline()
    first_ms = (time.monotonic() - start) * 1000
    assert line.startswith("first-message-ms"), line
    main = None
    while not main:
        main = window_of(env, proc.pid, "Reference")
        if time.monotonic() - start > 60:
            raise RuntimeError("the reference did not show its main window")
        time.sleep(0.05)
    main_ms = (spy.seen_at(main) - start) * 1000
    drawn_ms = (first_frame(env, main) - start) * 1000
    time.sleep(1.0)
    memory = pss_mb(proc.pid)
    proc.terminate()
    proc.wait(timeout=20)
    return main_ms, memory, first_ms, drawn_ms


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    app = build / "src/platform/tessarin"
    reference = build / "bench/startup/startup_reference"
    global FRAME_PROBE
    FRAME_PROBE = build / "bench/startup/startup_frame_probe"
    env, servers = start_display()
    home = tempfile.mkdtemp(prefix="tessarin-bench-")
    try:
        # One warm-up of each: the first app run creates the database, as only a first launch does.
        spy = ClientListSpy(env)
        servers.insert(0, spy)
        run_app(str(app), env, home, spy)
        run_reference(str(reference), env, spy)
        app_runs, ref_runs = [], []
        for _ in range(RUNS):
            app_runs.append(run_app(str(app), env, home, spy))
            ref_runs.append(run_reference(str(reference), env, spy))
        med = statistics.median
        splash = med(r[0] for r in app_runs)
        mapped = med(r[1] for r in app_runs)
        shown = med(r[3] for r in app_runs)
        app_mem = max(r[2] for r in app_runs)
        ref_mapped = med(r[0] for r in ref_runs)
        ref_first = med(r[2] for r in ref_runs)
        ref_shown = med(r[3] for r in ref_runs)
        ref_mem = max(r[1] for r in ref_runs)
        # "Shown" is the main window with its page drawn in it: a window on screen before
        # WebKit's first frame of the page is an empty window to the user.
        print(f"start-up ({RUNS} runs each, medians):")
        print(f"  tessarin  splash on screen      {splash:8.0f} ms")
        print(f"  tessarin  main window mapped    {mapped:8.0f} ms")
        print(f"  tessarin  main window shown     {shown:8.0f} ms (its page drawn)")
        print(f"  reference first message         {ref_first:8.0f} ms")
        print(f"  reference main window mapped    {ref_mapped:8.0f} ms")
        print(f"  reference main window shown     {ref_shown:8.0f} ms (its page drawn)")
        print(f"  ratio main shown / reference main shown: {shown / ref_shown:.2f}x (target <= 1.3x)")
        print(f"  memory, PSS of the process tree: tessarin {app_mem:.0f} MB, reference {ref_mem:.0f} MB "
              f"({app_mem / ref_mem:.2f}x, target <= 1.15x)")
        print(json.dumps({"splash_ms": splash, "main_mapped_ms": mapped, "main_ms": shown,
                          "reference_mapped_ms": ref_mapped, "reference_ms": ref_shown,
                          "reference_first_message_ms": ref_first,
                          "app_pss_mb": app_mem, "reference_pss_mb": ref_mem}))
    finally:
        for server in servers:
            if isinstance(server, ClientListSpy):
                server.stop()
            else:
                server.terminate()
                server.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
