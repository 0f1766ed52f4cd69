// Starting the real app (or a reference program) as the desktop would and
// measuring it: time to its "ready" line, CPU time until then, idle PSS of its
// process tree, and the page's own start-up marks read through WebDriver
// attached afterwards. Shared by the start-up benchmarks.
import { spawn } from "node:child_process";
import fs from "node:fs";
import { makeProfile, sleep, freePort } from "../e2e/lib/app.mjs";
import { track, killGroup } from "../e2e/lib/processes.mjs";
import { processTree, pssKiB, privateKiB, commName } from "./lib.mjs";

// Starts a program that prints "ready" once its page script ran; returns the
// time to that line (and to the start of its page's navigation, where it
// prints that), the CPU time its processes had used by then (less swayed
// by other work on the machine than the wall time) and the PSS of its process
// tree after `idleMs`.
export async function startAndMeasure(command, args, env, { idleMs = 3000, inspectorPort, trace = null } = {}) {
  const spawnedAt = Date.now();
  const t0 = performance.now();
  const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "ignore"], detached: true });
  track(child);
  let out = "";
  let cpu = 0;
  const cpuByName = {};
  const ready = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${command}: no ready line`)), 30000);
    child.stdout.on("data", (d) => {
      out += d;
      if (out.includes("ready\n")) {
        clearTimeout(timer);
        resolve(performance.now() - t0);
        for (const pid of processTree(child.pid)) {
          const ms = processCpuMs(pid);
          cpu += ms;
          cpuByName[commName(pid)] = (cpuByName[commName(pid)] || 0) + ms;
        }
      }
    });
  });
  await sleep(idleMs);
  const byName = {};
  let total = 0;
  let privateTotal = 0;
  for (const pid of processTree(child.pid)) {
    const kib = pssKiB(pid);
    total += kib;
    privateTotal += privateKiB(pid);
    const name = commName(pid);
    byName[name] = (byName[name] || 0) + kib;
  }
  const marks = trace ? await readMarks(inspectorPort, spawnedAt, trace.notes) : null;
  killGroup(child);
  await sleep(300);
  // A reference program prints when its page's navigation started.
  const start = /^navigation-start ([\d.]+)$/m.exec(out);
  const navigation = start ? Number(start[1]) - spawnedAt : null;
  return { ready, navigation, cpu, cpuByName, pssMiB: total / 1024, privateMiB: privateTotal / 1024, byName, marks };
}


// Run in the page: whether every stored draft carries its list of media links
// and its list entry (the counts of the link-scan and list-entry indexes equal
// the count of drafts). Drafts written around the page's store get them from
// the page in the background after it starts; a seeded profile is copied once
// that is done, so each run starts from the store as the app keeps it.
export const draftsIndexed = () =>
  new Promise((resolve, reject) => {
    const open = indexedDB.open("kestrelpad");
    open.onerror = () => reject(String(open.error));
    open.onsuccess = () => {
      const store = open.result.transaction("drafts").objectStore("drafts");
      // (A build from before the list entries has no such index.)
      const indexes = ["linkScan", "listEntry"].filter((name) => store.indexNames.contains(name));
      const counts = [store.count(), ...indexes.map((name) => store.index(name).count())];
      const last = counts[counts.length - 1];
      last.onsuccess = () => (open.result.close(), resolve(counts.every((c) => c.result === counts[0].result)));
      last.onerror = () => (open.result.close(), reject(String(last.error)));
    };
  });

// A fresh profile holding a copy of `source` (none: an empty profile).
export function copyProfile(source) {
  const profile = makeProfile();
  // Sockets (the keyring's) belong to the processes of the seeding run.
  if (source) fs.cpSync(source.root, profile.root, { recursive: true, filter: (p) => !fs.lstatSync(p).isSocket() });
  return profile;
}

// Milliseconds of CPU (user + system) the process `pid` has used.
function processCpuMs(pid) {
  let stat;
  try {
    stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  } catch {
    return 0; // ended meanwhile
  }
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;
}

async function webDriver(method, url, body) {
  const res = await fetch(url, { method, headers: { "Content-Type": "application/json" }, body: body && JSON.stringify(body) });
  const json = await res.json();
  if (!res.ok) throw new Error(`WebDriver ${url}: ${JSON.stringify(json.value)}`);
  return json.value;
}

// The page's start-up marks as milliseconds since the program was spawned,
// read through WebDriver attached to the running app.
async function readMarks(inspectorPort, spawnedAt, wantNotes) {
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`, `--target=127.0.0.1:${inspectorPort}`], { stdio: "ignore", detached: true });
  track(driver);
  try {
    let session;
    for (let i = 0; !session; i++) {
      try {
        session = await webDriver("POST", `http://127.0.0.1:${port}/session`, { capabilities: {} });
      } catch (e) {
        if (i > 200) throw e;
        await sleep(100);
      }
    }
    const script = `const at = (n) => performance.getEntriesByName(n)[0]?.startTime ?? null;
      return { origin: performance.timeOrigin, script: at("kp:script"), modules: at("kp:modules"), editorStart: at("kp:editor-start"),
        editorCreated: at("kp:editor-created"), painted: at("kp:editor-painted"), notes: at("kp:notes-listed") };`;
    for (const deadline = Date.now() + 60000; ; await sleep(200)) {
      const m = await webDriver("POST", `http://127.0.0.1:${port}/session/${session.sessionId}/execute/sync`, { script, args: [] });
      if ((m.painted !== null && (!wantNotes || m.notes !== null)) || Date.now() > deadline) {
        const offset = m.origin - spawnedAt;
        return {
          host: offset,
          script: m.script,
          modules: m.modules - m.script,
          render: m.editorStart - m.modules,
          editor: m.editorCreated - m.editorStart,
          firstFrame: m.painted - m.editorCreated,
          draw: m.painted - m.script,
          painted: offset + m.painted,
          notes: m.notes === null ? null : offset + m.notes,
        };
      }
    }
  } finally {
    killGroup(driver);
  }
}
