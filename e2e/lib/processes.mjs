// Every child a test starts runs in its own process group and is killed with
// it when the test process ends, however it ends.
import { spawn } from "node:child_process";

const live = new Set();

// A test process killed outright (the runner's SIGKILL when a file outlives
// its limit) runs no exit handler, and its children (the app, Xvfb, the
// driver, all in groups of their own) would live on. Every process started
// from here inherits this mark in its environment; a watchdog outside this
// process waits for it to end and then kills whatever still carries the mark.
const MARK = `KP_E2E_OWNER=${process.pid}`;
process.env.KP_E2E_OWNER = String(process.pid);
const WATCHDOG = `
while kill -0 "$1" 2>/dev/null; do sleep 2; done
for e in /proc/[0-9]*/environ; do
  grep -qzx "$2" "$e" 2>/dev/null || continue
  p=\${e#/proc/}; kill -9 "\${p%/environ}" 2>/dev/null
done`;
spawn("sh", ["-c", WATCHDOG, "watchdog", String(process.pid), MARK], {
  detached: true,
  stdio: "ignore",
  env: { PATH: process.env.PATH },
}).unref();

export function track(child) {
  live.add(child);
  child.once("exit", () => live.delete(child));
  return child;
}

export function killGroup(child, signal = "SIGKILL") {
  if (child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, signal);
  } catch {
    try {
      child.kill(signal);
    } catch {}
  }
}

function killAll() {
  for (const child of live) killGroup(child);
}
process.on("exit", killAll);
for (const sig of ["SIGINT", "SIGTERM"]) {
  process.on(sig, () => {
    killAll();
    process.exit(1);
  });
}
