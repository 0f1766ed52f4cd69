// A note whose four videos total 2 GB (KP_BENCH_MEDIA_MB) exported and imported
// as a note package through the real program's File menu, against a note of
// 20 MB of videos (KP_BENCH_REF_MB) in the same run. For each, the time from
// the menu item's click to the toast, and the peak resident memory of the host
// process (the program itself, not its web process) while the command runs,
// sampled every 50 ms, against its memory just before. Run by `make bench-big`.
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, makeProfile, sleep } from "../e2e/lib/app.mjs";
import { putRecords, seedDrafts } from "../e2e/lib/page.mjs";
import { dialogScript } from "../e2e/lib/fileMenu.mjs";
import { fileMenu, watchPage } from "./file_menu.mjs";
import { fmt } from "./lib.mjs";

const BIG_MB = Number(process.env.KP_BENCH_MEDIA_MB || 2048);
const REF_MB = Number(process.env.KP_BENCH_REF_MB || 20);
const VIDEOS = 4;

function rssKiB(pid, field = "VmRSS") {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(new RegExp(`^${field}:\\s+(\\d+)`, "m").exec(status)[1]);
}

// Runs `action` while sampling the host process's resident memory; answers
// the action's result with the peak above the memory before it.
async function withPeak(pid, action) {
  const before = rssKiB(pid);
  let peak = before;
  let running = true;
  const sampler = (async () => {
    while (running) {
      peak = Math.max(peak, rssKiB(pid));
      await sleep(50);
    }
  })();
  try {
    const result = await action();
    return { ...result, beforeMiB: before / 1024, peakMiB: peak / 1024, aboveMiB: (peak - before) / 1024 };
  } finally {
    running = false;
    await sampler;
  }
}

async function measure(display, mb) {
  const profile = makeProfile();
  const zip = path.join(profile.root, "videos.zip");
  try {
    fs.mkdirSync(profile.videos, { recursive: true });
    const records = [];
    const bytes = Math.floor((mb * 1048576) / VIDEOS);
    if (!(bytes > 0)) throw new Error(`no videos of ${mb} MB`);
    for (let i = 0; i < VIDEOS; i++) {
      const file = path.join(profile.videos, `坝基渗流_${i}_${1765000000000000000 + i}.mp4`);
      execFileSync("sh", ["-c", 'head -c "$1" /dev/urandom >"$2"', "_", String(bytes), file]);
      records.push({ id: `vid_${i}`, path: file, name: `坝基渗流_${i}.mp4`, size: fs.statSync(file).size, createdAt: 1765000000000 + i });
    }
    const app = await launchApp({ display, profile, env: { KESTRELPAD_DIALOG_SCRIPT: dialogScript(profile.root, [zip, zip]) } });
    try {
      await putRecords(app, "videos", records);
      const body = ["# 坝基渗流录像", "", ...records.map((r) => `<video src="videofile://${r.id}" controls></video>\n`)].join("\n");
      await seedDrafts(app, [{ id: "draft_1765000000000", title: "坝基渗流录像", body }]);
      await app.clickXPath("//*[contains(@class,'kp-note-title') and normalize-space()='坝基渗流录像']");
      await app.waitFor(() => document.querySelector(".cm-content")?.textContent.includes("videofile://vid_3"), { timeout: 60000 });
      await watchPage(app);
      const pid = app.child.pid;
      const exported = await withPeak(pid, () => fileMenu(app, "导出压缩包（含图片/附件/视频）", "export_md_zip", "已导出压缩包"));
      const packageMiB = fs.statSync(zip).size / 1048576;
      // The package is imported without its source files beside it.
      for (const r of records) fs.rmSync(r.path);
      const imported = await withPeak(pid, () => fileMenu(app, "从压缩包导入", "import_md_zip", "已导入笔记"));
      const copies = fs.readdirSync(profile.videos).map((f) => fs.statSync(path.join(profile.videos, f)).size);
      if (copies.length !== VIDEOS || copies.some((size) => size !== records[0].size))
        throw new Error(`the import stored ${copies.length} videos of ${copies.join(", ")} bytes`);
      return { exported, imported, packageMiB, hwmMiB: rssKiB(pid, "VmHWM") / 1024 };
    } finally {
      await app.stop();
    }
  } finally {
    fs.rmSync(profile.root, { recursive: true, force: true });
  }
}

const free = Number(execFileSync("df", ["-Pm", "/tmp"], { encoding: "utf8" }).trim().split("\n")[1].split(/\s+/)[3]);
const need = (BIG_MB + REF_MB) * 3 + 512;
if (free < need) {
  console.log(`big_package_app: ${need} MB of free disk needed in /tmp, ${free} MB free`);
  process.exit(1);
}

const display = await startDisplay();
try {
  const ref = await measure(display.display, REF_MB);
  const big = await measure(display.display, BIG_MB);
  const line = (label, f) =>
    console.log(`  ${label}: ${BIG_MB} MB ${fmt(f(big))}, ${REF_MB} MB ${fmt(f(ref))}, ratio ${fmt(f(big) / Math.max(1e-9, f(ref)), 2)}`);
  console.log(`[the real program's File menu, a note of ${VIDEOS} videos: ${BIG_MB} MB against ${REF_MB} MB]`);
  line("package size (MiB)", (r) => r.packageMiB);
  for (const [label, key] of [["export", "exported"], ["import", "imported"]]) {
    line(`${label} until its toast (s)`, (r) => r[key].ms / 1000);
    line("  host process peak RSS meanwhile (MiB)", (r) => r[key].peakMiB);
    line("  of which above its RSS before (MiB)", (r) => r[key].aboveMiB);
  }
  line("host process peak RSS since start (VmHWM, MiB)", (r) => r.hwmMiB);
} finally {
  await display.stop();
}
