// Every child a test starts runs in its own process group and is killed with
// it when the test process ends, however it ends.
const live = new Set();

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
