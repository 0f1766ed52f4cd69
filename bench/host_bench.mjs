// Start-up, idle memory and command round trips of the real app, against a bare
// WebKitGTK window (bench/tools/kp_bare_webview.c) run alternately in the same script.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, makeProfile, appEnv, executable, toolsDir, sleep } from "../e2e/lib/app.mjs";
import { track, killGroup } from "../e2e/lib/processes.mjs";
import { median, processTree, pssKiB, commName, fmt } from "./lib.mjs";

const runs = Number(process.env.BENCH_RUNS || 5);

// Starts a program that prints "ready" once its page script ran; returns the
// time to that line and the PSS of its process tree after `idleMs`.
async function startAndMeasure(command, args, env, idleMs = 3000) {
  const t0 = performance.now();
  const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "ignore"], detached: true });
  track(child);
  let out = "";
  const ready = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${command}: no ready line`)), 30000);
    child.stdout.on("data", (d) => {
      out += d;
      if (out.includes("ready\n")) {
        clearTimeout(timer);
        resolve(performance.now() - t0);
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
  killGroup(child);
  await sleep(300);
  return { ready, pssMiB: total / 1024, byName };
}

const display = await startDisplay();
try {
  const appTimes = [];
  const bareTimes = [];
  const appMem = [];
  const bareMem = [];
  let lastBreakdown;
  for (let i = 0; i < runs; i++) {
    const profile = makeProfile();
    const a = await startAndMeasure(executable, [], appEnv(display.display, profile, { KESTRELPAD_REPORT_READY: "1" }));
    appTimes.push(a.ready);
    appMem.push(a.pssMiB);
    lastBreakdown = a.byName;
    const bareProfile = makeProfile();
    const b = await startAndMeasure(path.join(toolsDir, "kp_bare_webview"), [bareProfile.data], appEnv(display.display, bareProfile));
    bareTimes.push(b.ready);
    bareMem.push(b.pssMiB);
    fs.rmSync(profile.root, { recursive: true, force: true });
    fs.rmSync(bareProfile.root, { recursive: true, force: true });
  }
  console.log(`start-up to ready (median of ${runs}): app ${fmt(median(appTimes))} ms, bare WebKitGTK window ${fmt(median(bareTimes))} ms, ratio ${fmt(median(appTimes) / median(bareTimes), 2)} (goal <= 1.25)`);
  console.log(`idle PSS (median of ${runs}): app ${fmt(median(appMem))} MiB, bare window ${fmt(median(bareMem))} MiB, ratio ${fmt(median(appMem) / median(bareMem), 2)} (goal <= 1.3)`);
  console.log(`  app processes: ${Object.entries(lastBreakdown).map(([n, k]) => `${n} ${fmt(k / 1024)} MiB`).join(", ")}`);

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
