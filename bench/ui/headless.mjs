// Starts tessarin-headless from a build on a data folder of its own; resolves once it prints its
// ready line.
import { spawn } from "node:child_process";
import { join } from "node:path";
import { createInterface } from "node:readline";

export async function startHeadless(build, home) {
  const child = spawn(join(build, "src/platform/tessarin-headless"), [], {
    env: {
      ...process.env,
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_DATA_HOME: join(home, "data"),
      XDG_CACHE_HOME: join(home, "cache"),
      DBUS_SESSION_BUS_ADDRESS: "disabled:",
    },
    stdio: ["pipe", "pipe", "inherit"],
  });
  const line = await new Promise((ok, fail) => {
    createInterface({ input: child.stdout }).once("line", ok);
    child.once("exit", (code) => fail(new Error(`tessarin-headless exited with ${code}`)));
  });
  return { child, origin: JSON.parse(line).origin };
}
