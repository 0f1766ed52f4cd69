// Start-up, idle memory and command round trips of the real app, against a bare
// WebKitGTK window (bench/tools/kp_bare_webview.c) run alternately in the same
// script; once with an empty store and once with 1,000 stored drafts of 10 KB.
//
// Each program is spawned as the desktop would and timed to its "ready" line;
// the CPU time its processes used until then is read from /proc, and the PSS
// of its whole process tree after a few idle seconds. Only then is WebDriver
// attached to the app (through the inspector server, which both programs run
// so that neither pays alone for it) to read the page's own start-up marks:
// the time to the first painted editor, split into the time before the page's
// navigation starts (host and web process start-up), loading, compiling and
// starting the script, drawing the shell and the editor, and listing the
// stored drafts.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, makeProfile, appEnv, executable, toolsDir, sleep, freePort } from "../e2e/lib/app.mjs";
import { seedDrafts } from "../e2e/lib/page.mjs";
import { track, killGroup } from "../e2e/lib/processes.mjs";
import { median, processTree, pssKiB, commName, fmt } from "./lib.mjs";
import { mixedNote } from "./mixed_note.mjs";

const runs = Number(process.env.BENCH_RUNS || 5);
const STORED_DRAFTS = 1000;
const DRAFT_BYTES = 10 * 1024;

// Starts a program that prints "ready" once its page script ran; returns the
// time to that line, the CPU time its processes had used by then (less swayed
// by other work on the machine than the wall time) and the PSS of its process
// tree after `idleMs`.
async function startAndMeasure(command, args, env, { idleMs = 3000, inspectorPort, trace = null } = {}) {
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
  for (const pid of processTree(child.pid)) {
    const kib = pssKiB(pid);
    total += kib;
    const name = commName(pid);
    byName[name] = (byName[name] || 0) + kib;
  }
  const marks = trace ? await readMarks(inspectorPort, spawnedAt, trace.notes) : null;
  killGroup(child);
  await sleep(300);
  return { ready, cpu, cpuByName, pssMiB: total / 1024, byName, marks };
}

// A profile whose store holds STORED_DRAFTS notes, written through the page once;
// each run starts from a copy of it.
async function seededProfile(display) {
  const profile = makeProfile();
  const app = await launchApp({ display, profile });
  try {
    const drafts = [];
    for (let i = 0; i < STORED_DRAFTS; i++)
      drafts.push({ title: `第${i}号记录`, body: `# 第${i}号记录\n\n` + mixedNote(DRAFT_BYTES) });
    // The drafts are committed before the page reloads; the reload may cut
    // the reload request's own answer short.
    await seedDrafts(app, drafts).catch((e) => {
      if (!/Load failed/.test(e.message)) throw e;
    });
    await app.quit();
  } finally {
    await app.stop();
  }
  return profile;
}

function copyProfile(source) {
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

const display = await startDisplay();
try {
  const seeded = await seededProfile(display.display);
  const stores = [
    { name: "empty store", source: null },
    { name: `${STORED_DRAFTS} drafts of ${DRAFT_BYTES / 1024} KB`, source: seeded },
  ];
  for (const store of stores) {
    const appTimes = [];
    const bareTimes = [];
    const appMem = [];
    const appCpu = [];
    const traces = [];
    const bareCpu = [];
    const bareMem = [];
    let lastBreakdown;
    let lastBare;
    let lastCpu;
    let lastBareCpu;
    for (let i = 0; i < runs; i++) {
      const profile = copyProfile(store.source);
      const inspectorPort = await freePort();
      const inspector = { WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}` };
      const a = await startAndMeasure(executable, ["--automation"], appEnv(display.display, profile, { KESTRELPAD_REPORT_READY: "1", ...inspector }), {
        inspectorPort,
        trace: { notes: store.source !== null },
      });
      traces.push(a.marks);
      appTimes.push(a.ready);
      appMem.push(a.pssMiB);
      appCpu.push(a.cpu);
      lastBreakdown = a.byName;
      lastCpu = a.cpuByName;
      const bareProfile = makeProfile();
      const b = await startAndMeasure(path.join(toolsDir, "kp_bare_webview"), [bareProfile.data], appEnv(display.display, bareProfile, inspector));
      bareTimes.push(b.ready);
      bareMem.push(b.pssMiB);
      bareCpu.push(b.cpu);
      lastBare = b.byName;
      lastBareCpu = b.cpuByName;
      fs.rmSync(profile.root, { recursive: true, force: true });
      fs.rmSync(bareProfile.root, { recursive: true, force: true });
    }
    console.log(`[${store.name}]`);
    console.log(`  start-up to ready (median of ${runs}): app ${fmt(median(appTimes))} ms, bare WebKitGTK window ${fmt(median(bareTimes))} ms, ratio ${fmt(median(appTimes) / median(bareTimes), 2)} (goal <= 1.25)`);
    console.log(`  CPU time of all processes until ready (median of ${runs}): app ${fmt(median(appCpu), 0)} ms, bare window ${fmt(median(bareCpu), 0)} ms, ratio ${fmt(median(appCpu) / median(bareCpu), 2)}`);
    const cpuSplit = (byName) => Object.entries(byName).map(([n, ms]) => `${n} ${fmt(ms, 0)} ms`).join(", ");
    console.log(`    by process (last run): app ${cpuSplit(lastCpu)}; bare window ${cpuSplit(lastBareCpu)}`);
    console.log(`  idle PSS (median of ${runs}): app ${fmt(median(appMem))} MiB, bare window ${fmt(median(bareMem))} MiB, ratio ${fmt(median(appMem) / median(bareMem), 2)} (goal <= 1.3)`);
    const processes = (byName) => Object.entries(byName).map(([n, k]) => `${n} ${fmt(k / 1024)} MiB`).join(", ");
    console.log(`  app processes: ${processes(lastBreakdown)}; bare window: ${processes(lastBare)}`);
    const m = (key) => median(traces.map((t) => t[key]));
    console.log(`  first painted editor (median of ${runs}): ${fmt(m("painted"))} ms after spawn, ratio ${fmt(m("painted") / median(bareTimes), 2)} against the bare window's ready`);
    console.log(`    before the page's navigation (host and web process start-up) ${fmt(m("host"))} ms; page and script loaded, compiled, first module run ${fmt(m("script"))} ms; shell and editor drawn ${fmt(m("draw"))} ms`);
    console.log(`    of which: the page's modules run ${fmt(m("modules"))} ms, the shell rendered up to the editor ${fmt(m("render"))} ms, the editor created ${fmt(m("editor"))} ms, styles, layout and the first frame ${fmt(m("firstFrame"))} ms`);
    if (store.source) console.log(`  stored drafts listed in the sidebar ${fmt(m("notes"))} ms after spawn`);
  }

  fs.rmSync(seeded.root, { recursive: true, force: true });

  // Command round trips through the page's host client.
  const app = await launchApp({ display: display.display });
  try {
    const rt = await app.execAsync(async () => {
      const k = window.kestrelpad;
      for (let i = 0; i < 50; i++) await k.invoke("get_data_dirs", {});
      const t0 = performance.now();
      for (let i = 0; i < 1000; i++) await k.invoke("get_data_dirs", {});
      const empty = (performance.now() - t0) / 1000;
      const pad = "x".repeat(50 * 1024 * 1024);
      const t1 = performance.now();
      await k.invoke("get_data_dirs", { pad });
      return { empty, big: performance.now() - t1 };
    });
    console.log(`command round trip: empty call ${fmt(rt.empty, 3)} ms (mean of 1000); 50 MB argument ${fmt(rt.big, 0)} ms`);
  } finally {
    await app.stop();
  }
} finally {
  await display.stop();
}
