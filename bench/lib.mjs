// Small helpers shared by the benchmarks: process trees, memory, statistics.
import fs from "node:fs";

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

export const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};

// The pid and all its descendants, read from /proc.
export function processTree(root) {
  const parent = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      parent.set(Number(entry), ppid);
    } catch {}
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++)
    for (const [pid, ppid] of parent) if (ppid === tree[i]) tree.push(pid);
  return tree;
}

export function pssKiB(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    return Number(/^Pss:\s+(\d+)/m.exec(text)[1]);
  } catch {
    return 0;
  }
}

// Memory of `pid` that no other process maps (private clean and dirty pages):
// unlike PSS, it does not move with what else runs on the machine.
export function privateKiB(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    return ["Private_Clean", "Private_Dirty"].reduce((sum, key) => sum + Number(new RegExp(`^${key}:\\s+(\\d+)`, "m").exec(text)[1]), 0);
  } catch {
    return 0;
  }
}

export function commName(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
}

export const fmt = (x, digits = 1) => Number(x).toFixed(digits);

// The kernel's CPU-time file of the web process's main thread of `app`.
export function webMainThread(app) {
  const pid = processTree(app.child.pid).find((p) => commName(p).startsWith("WebKitWebProces"));
  if (!pid) throw new Error("no web process found");
  return `/proc/${pid}/task/${pid}/schedstat`;
}

// Milliseconds of CPU time a thread has used, from its schedstat file.
export const cpuMs = (statFile) => Number(fs.readFileSync(statFile, "utf8").split(" ")[0]) / 1e6;

// Moves a seeded profile aside as its master copy; `restore()` puts a fresh
// copy back at the seeded path (so that absolute paths in its records hold),
// `remove()` deletes both.
export function keepAsMaster(profile) {
  const master = profile.root + ".master";
  fs.renameSync(profile.root, master);
  return {
    restore() {
      fs.rmSync(profile.root, { recursive: true, force: true });
      // Sockets (the keyring's) belong to the processes of the seeding run.
      fs.cpSync(master, profile.root, { recursive: true, filter: (p) => !fs.lstatSync(p).isSocket() });
      return profile;
    },
    remove() {
      fs.rmSync(profile.root, { recursive: true, force: true });
      fs.rmSync(master, { recursive: true, force: true });
    },
  };
}
