// Start-up, idle memory and command round trips of the real app, against a bare
// WebKitGTK window (bench/tools/kp_bare_webview.c) run alternately in the same
// script; once with an empty store and once with 1,000 stored drafts of 10 KB.
// The same window showing the least React + CodeMirror editor page
// (floor_page.tsx) runs beside them: how far the app is from the bare window
// that this page's libraries alone already take.
//
// Each program is spawned as the desktop would and timed to its "ready" line;
// the CPU time its processes used until then is read from /proc, and the PSS
// of its whole process tree after ten idle seconds. Only then is WebDriver
// attached to the app (through the inspector server, which both programs run
// so that neither pays alone for it) to read the page's own start-up marks:
// the time to the first painted editor, split into the time before the page's
// navigation starts (host and web process start-up), loading, compiling and
// starting the script, drawing the shell and the editor, and listing the
// stored drafts.
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, makeProfile, appEnv, executable, toolsDir, freePort, until } from "../e2e/lib/app.mjs";
import { seedDrafts } from "../e2e/lib/page.mjs";
import { median, fmt } from "./lib.mjs";
import { startAndMeasure, copyProfile, draftsIndexed } from "./app_start.mjs";
import { mixedNote } from "./mixed_note.mjs";
import { buildFloorPage } from "./floor_page.mjs";

const runs = Number(process.env.BENCH_RUNS || 5);
const STORED_DRAFTS = 1000;
// How long each program idles before its memory is read. With a stored list
// the app's window process holds shared rendering buffers for some seconds
// after the list is drawn (about 100 MB of them 3 s after ready, 30 MB from
// 8 s on), so the memory is read once that has passed; both programs idle
// alike.
const IDLE_MS = 10000;
const DRAFT_BYTES = 10 * 1024;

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
    // Written around the page's store, the drafts are indexed by the page in
    // the background; the runs start from the store as the app keeps it.
    await until(() => app.execAsync(draftsIndexed), "the page to index the seeded drafts", 300000);
    await app.quit();
  } finally {
    await app.stop();
  }
  return profile;
}

// The app draws without compositing on a machine without a GPU; with
// BENCH_BARE_COMPOSITING=0 the bare window is drawn the same way, so that the
// two differ only by what the app does.
const bareEnv = process.env.BENCH_BARE_COMPOSITING === "0" ? { WEBKIT_DISABLE_COMPOSITING_MODE: "1" } : {};
if (process.env.BENCH_BARE_COMPOSITING === "0") console.log("bare window drawn without compositing");

// The floor page is drawn as the app draws here: without compositing where
// there is no GPU device (the app's own rule is host/commands/render_mode.*).
const gpu =
  fs.existsSync("/dev/nvidiactl") || (fs.existsSync("/dev/dri") && fs.readdirSync("/dev/dri").some((n) => /^(renderD|card)/.test(n)));
const floorEnv = gpu ? {} : { WEBKIT_DISABLE_COMPOSITING_MODE: "1" };
const floorPage = await buildFloorPage();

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
    const appPrivate = [];
    const barePrivate = [];
    const floorTimes = [];
    const floorCpu = [];
    const floorMem = [];
    const bareNavigation = [];
    const floorNavigation = [];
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
        idleMs: IDLE_MS,
        trace: { notes: store.source !== null },
      });
      traces.push(a.marks);
      appTimes.push(a.ready);
      appMem.push(a.pssMiB);
      appPrivate.push(a.privateMiB);
      appCpu.push(a.cpu);
      lastBreakdown = a.byName;
      lastCpu = a.cpuByName;
      const bareProfile = makeProfile();
      const b = await startAndMeasure(path.join(toolsDir, "kp_bare_webview"), [bareProfile.data], appEnv(display.display, bareProfile, { ...inspector, ...bareEnv }), {
        idleMs: IDLE_MS,
      });
      bareTimes.push(b.ready);
      bareNavigation.push(b.navigation);
      bareMem.push(b.pssMiB);
      barePrivate.push(b.privateMiB);
      bareCpu.push(b.cpu);
      lastBare = b.byName;
      lastBareCpu = b.cpuByName;
      const floorProfile = makeProfile();
      const f = await startAndMeasure(path.join(toolsDir, "kp_bare_webview"), [floorProfile.data, floorPage], appEnv(display.display, floorProfile, { ...inspector, ...floorEnv }), {
        idleMs: IDLE_MS,
      });
      floorTimes.push(f.ready);
      floorNavigation.push(f.navigation);
      floorCpu.push(f.cpu);
      floorMem.push(f.pssMiB);
      fs.rmSync(profile.root, { recursive: true, force: true });
      fs.rmSync(bareProfile.root, { recursive: true, force: true });
      fs.rmSync(floorProfile.root, { recursive: true, force: true });
    }
    console.log(`[${store.name}]`);
    console.log(`  start-up to ready (median of ${runs}): app ${fmt(median(appTimes))} ms, bare WebKitGTK window ${fmt(median(bareTimes))} ms, ratio ${fmt(median(appTimes) / median(bareTimes), 2)} (goal <= 1.25)`);
    console.log(`  the least React + CodeMirror editor page in the bare window (median of ${runs}): ready ${fmt(median(floorTimes))} ms, ratio ${fmt(median(floorTimes) / median(bareTimes), 2)} to the bare window; the app's ratio to it ${fmt(median(appTimes) / median(floorTimes), 2)}; CPU until ready ${fmt(median(floorCpu), 0)} ms; idle PSS ${fmt(median(floorMem))} MiB`);
    console.log(`  CPU time of all processes until ready (median of ${runs}): app ${fmt(median(appCpu), 0)} ms, bare window ${fmt(median(bareCpu), 0)} ms, ratio ${fmt(median(appCpu) / median(bareCpu), 2)}`);
    const cpuSplit = (byName) => Object.entries(byName).map(([n, ms]) => `${n} ${fmt(ms, 0)} ms`).join(", ");
    console.log(`    by process (last run): app ${cpuSplit(lastCpu)}; bare window ${cpuSplit(lastBareCpu)}`);
    console.log(`  idle PSS (median of ${runs}): app ${fmt(median(appMem))} MiB, bare window ${fmt(median(bareMem))} MiB, ratio ${fmt(median(appMem) / median(bareMem), 2)} (goal <= 1.3)`);
    console.log(`  idle private memory, not shared with other processes (median of ${runs}): app ${fmt(median(appPrivate))} MiB, bare window ${fmt(median(barePrivate))} MiB, ratio ${fmt(median(appPrivate) / median(barePrivate), 2)}`);
    const processes = (byName) => Object.entries(byName).map(([n, k]) => `${n} ${fmt(k / 1024)} MiB`).join(", ");
    console.log(`  app processes: ${processes(lastBreakdown)}; bare window: ${processes(lastBare)}`);
    const m = (key) => median(traces.map((t) => t[key]));
    console.log(`  first painted editor (median of ${runs}): ${fmt(m("painted"))} ms after spawn, ratio ${fmt(m("painted") / median(bareTimes), 2)} against the bare window's ready`);
    console.log(`    before the page's navigation (host and web process start-up) ${fmt(m("host"))} ms (bare window ${fmt(median(bareNavigation))} ms, floor page ${fmt(median(floorNavigation))} ms); page and script loaded, compiled, first module run ${fmt(m("script"))} ms; shell and editor drawn ${fmt(m("draw"))} ms`);
    console.log(`    of which: the page's modules run ${fmt(m("modules"))} ms, the shell rendered up to the editor ${fmt(m("render"))} ms, the editor created ${fmt(m("editor"))} ms, styles, layout and the first frame ${fmt(m("firstFrame"))} ms`);
    if (store.source) console.log(`  stored drafts listed in the sidebar ${fmt(m("notes"))} ms after spawn`);
  }

  fs.rmSync(seeded.root, { recursive: true, force: true });
  fs.rmSync(floorPage, { recursive: true, force: true });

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
