// Memory of a process tree as the kernel accounts it: PSS from /proc/PID/smaps_rollup.
import { readdirSync, readFileSync } from "node:fs";

/** A process and all its descendants (WebKit's web and network processes among them). */
export function processTree(root: number): number[] {
  const children = new Map<number, number[]>();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(name)]);
    } catch {
      // gone meanwhile
    }
  }
  const out: number[] = [];
  const walk = (pid: number) => {
    out.push(pid);
    for (const c of children.get(pid) ?? []) walk(c);
  };
  walk(root);
  return out;
}

/** PSS summed over processes, in MB. */
export function pssOf(pids: number[]): number {
  let kb = 0;
  for (const pid of pids) {
    try {
      const m = /^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"));
      kb += m ? Number(m[1]) : 0;
    } catch {
      // gone meanwhile
    }
  }
  return kb / 1024;
}

export const treePss = (root: number) => pssOf(processTree(root));

/** The highest PSS summed over `pids`, sampled every 100 ms until stopped. */
export function pssPeak(pids: number[]): { stop(): number } {
  let peak = pssOf(pids);
  const timer = setInterval(() => (peak = Math.max(peak, pssOf(pids))), 100);
  return {
    stop() {
      clearInterval(timer);
      return Math.max(peak, pssOf(pids));
    },
  };
}

export const commandName = (pid: number) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
};
