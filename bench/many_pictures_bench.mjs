// A note that links 1,000 stored pictures, against a note of 10 pictures in the
// same run. Each note lives in a profile of its own whose images folder holds
// its pictures (real PNG files of 48 to 160 pixels a side, each with its
// record in the images table); the note is a stored draft.
//
// 1. Opening the note with the preview shown: a real click on its entry in the
//    sidebar, timed until every picture inside the preview's visible area has
//    been drawn (loaded, with its size known). The page also records the
//    longest gap between two frames meanwhile (the window frozen).
// 2. Scrolling the preview to its end (as dragging the scroll bar to the
//    bottom does, again while the end moves as pictures are drawn), timed
//    until the pictures visible there are drawn.
// 3. Exporting the note's package through the File menu with real clicks (the
//    save dialog answered by the app's dialog script), timed until the
//    "已导出压缩包" toast.
// 4. Importing that package through the File menu, timed until "已导入笔记".
// Throughout, the PSS of the app's process tree is sampled; its peak is
// reported. BENCH_RUNS (default 3) runs per note, each in a fresh copy.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { execFileSync } from "node:child_process";
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, makeProfile, sleep } from "../e2e/lib/app.mjs";
import { putRecords, seedDrafts } from "../e2e/lib/page.mjs";
import { dialogScript } from "../e2e/lib/fileMenu.mjs";
import { watchPage, fileMenu } from "./file_menu.mjs";
import { median, fmt, processTree, pssKiB, keepAsMaster } from "./lib.mjs";

const runs = Number(process.env.BENCH_RUNS || 3);
const MANY = Number(process.env.BENCH_PICTURES || 1000);
const FEW = 10;

// ---------------------------------------------------------------- pictures

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
  return Buffer.concat([head, data, crc]);
}

// An RGB PNG of w × h pixels: a gradient with a grain, so that it does not
// compress to nothing.
function png(w, h, seed) {
  const rows = [];
  let s = seed;
  for (let y = 0; y < h; y++) {
    const row = Buffer.alloc(1 + w * 3);
    for (let x = 0; x < w; x++) {
      s = (s * 1103515245 + 12345) & 0x7fffffff;
      row[1 + x * 3] = (x * 255) / w;
      row[2 + x * 3] = (y * 255) / h;
      row[3 + x * 3] = (seed * 37 + (s & 31)) & 255;
    }
    rows.push(row);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from("89504e470d0a1a0a", "hex"),
    chunk("IHDR", ihdr),
    chunk("IDAT", zlib.deflateSync(Buffer.concat(rows))),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// The pictures' files in the profile's images folder and their records.
function pictures(profile, count) {
  fs.mkdirSync(profile.images, { recursive: true });
  const out = [];
  for (let i = 0; i < count; i++) {
    const side = 48 + ((i * 37) % 113);
    const data = png(side, Math.round(side * 0.75), i + 1);
    const id = `pic_${String(i).padStart(4, "0")}`;
    const file = path.join(profile.images, `现场_${i}_${1765000000000000000 + i}.png`);
    fs.writeFileSync(file, data);
    out.push({ id, path: file, name: `现场_${i}.png`, type: "image/png", size: data.length, createdAt: 1765000000000 + i });
  }
  return out;
}

const noteTitle = (count) => `巡查照片 ${count} 张`;

function note(count, records) {
  const lines = [`# ${noteTitle(count)}`, ""];
  records.forEach((r, i) => lines.push(`第 ${i + 1} 张：闸门与坝顶现场。`, "", `![现场 ${i + 1}](localimage://${r.id})`, ""));
  return { id: `draft_${1765000000000 + count}`, title: noteTitle(count), body: lines.join("\n").trim() };
}

// Seeds a profile with `count` pictures and the note linking them; returns its
// master copy, restored at the same path for each run.
async function seeded(display, count) {
  const profile = makeProfile();
  const app = await launchApp({ display, profile });
  try {
    const records = pictures(profile, count);
    for (let i = 0; i < records.length; i += 500) await putRecords(app, "images", records.slice(i, i + 500));
    await seedDrafts(app, [note(count, records)]);
    await app.quit();
  } finally {
    await app.stop();
  }
  return { count, ...keepAsMaster(profile) };
}

// ---------------------------------------------------------------- measuring

// Samples the PSS of the app's process tree until stopped; answers the peak.
function samplePss(app) {
  let peak = 0;
  let running = true;
  const done = (async () => {
    while (running) {
      const kib = processTree(app.child.pid).reduce((sum, pid) => sum + pssKiB(pid), 0);
      peak = Math.max(peak, kib);
      await sleep(100);
    }
  })();
  return async () => {
    running = false;
    await done;
    return peak / 1024;
  };
}

// Installed in the page: stamps a start time on the next click (or now), then
// watches every frame until every picture in the preview's visible area is
// drawn and no placeholder is visible there; records that time and the
// longest gap between two frames until then.
function watchPictures(onClick) {
  const watch = { start: null, drawnAt: null, longestFrame: 0 };
  window.__pictures = watch;
  const begin = () => {
    watch.start = performance.now();
    let last = watch.start;
    const frame = () => {
      const now = performance.now();
      watch.longestFrame = Math.max(watch.longestFrame, now - last);
      last = now;
      const pane = document.querySelector(".kp-preview-scroll");
      if (pane && pane.querySelector(".kp-md-img, .kp-local-placeholder")) {
        const box = pane.getBoundingClientRect();
        const visible = (el) => {
          const r = el.getBoundingClientRect();
          return r.bottom > box.top && r.top < box.bottom;
        };
        const pending = [...pane.querySelectorAll(".kp-local-placeholder")].some(visible);
        const images = [...pane.querySelectorAll(".kp-md-img")].filter(visible);
        if (!pending && images.length > 0 && images.every((img) => img.complete && img.naturalWidth > 0)) {
          watch.drawnAt = now;
          return;
        }
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  };
  if (onClick) document.addEventListener("click", begin, { capture: true, once: true });
  else begin();
}

const drawn = (app) =>
  app.waitFor(
    () => {
      const w = window.__pictures;
      return w.drawnAt !== null && { ms: w.drawnAt - w.start, longestFrame: w.longestFrame };
    },
    { timeout: 300000 },
  );

async function run(display, store) {
  const profile = store.restore();
  const zip = path.join(profile.root, `package_${store.count}.zip`);
  const app = await launchApp({ display, profile, env: { KESTRELPAD_DIALOG_SCRIPT: dialogScript(profile.root, [zip, zip]) } });
  const peak = samplePss(app);
  try {
    const title = noteTitle(store.count);
    await app.waitFor((t) => [...document.querySelectorAll(".kp-note-title")].some((e) => e.textContent === t), { args: [title], timeout: 60000 });
    await watchPage(app);
    await app.click("button[title='预览']");
    await app.waitFor(() => document.querySelector(".kp-preview-scroll"), { timeout: 60000 });

    // 1. Open the note from the sidebar with the preview shown.
    await app.exec(watchPictures, true);
    await app.clickXPath(`//*[contains(@class,'kp-note-title') and normalize-space()='${title}']`);
    const open = await drawn(app);

    // 2. To the end of the preview. Pictures drawn there change its height,
    // so the end is sought again until the preview stays there.
    const t0 = performance.now();
    let scroll = { ms: 0, longestFrame: 0, jumps: 0 };
    for (let atEnd = false; !atEnd; ) {
      if (++scroll.jumps > 50) throw new Error("the preview's end keeps moving");
      await app.exec(() => {
        const pane = document.querySelector(".kp-preview-scroll");
        pane.scrollTop = pane.scrollHeight;
      });
      await app.exec(watchPictures, false);
      const step = await drawn(app);
      scroll.longestFrame = Math.max(scroll.longestFrame, step.longestFrame);
      atEnd = await app.exec(() => {
        const pane = document.querySelector(".kp-preview-scroll");
        return pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 2;
      });
    }
    scroll.ms = performance.now() - t0;

    // 3. and 4. The package out and back in.
    const exported = await fileMenu(app, "导出压缩包（含图片/附件/视频）", "export_md_zip", "已导出压缩包");
    const entries = execFileSync("unzip", ["-Z1", zip], { encoding: "utf8", maxBuffer: 1 << 24 }).trim().split("\n");
    if (entries.length !== store.count + 2) throw new Error(`the package holds ${entries.length} entries`);
    const packageMiB = fs.statSync(zip).size / 1048576;
    const imported = await fileMenu(app, "从压缩包导入", "import_md_zip", "已导入笔记");
    return { open, scroll, exported, imported, packageMiB, peakMiB: await peak() };
  } finally {
    await peak();
    await app.stop();
  }
}

const display = await startDisplay();
const stores = [];
try {
  const t0 = Date.now();
  const few = await seeded(display.display, FEW);
  stores.push(few);
  const many = await seeded(display.display, MANY);
  stores.push(many);
  console.log(`profiles seeded in ${fmt((Date.now() - t0) / 1000)} s`);
  const res = { few: [], many: [] };
  for (let i = 0; i < runs; i++) {
    res.few.push(await run(display.display, few));
    res.many.push(await run(display.display, many));
  }
  const med = (list, f) => median(list.map(f));
  const line = (label, f) => {
    const a = med(res.many, f);
    const b = med(res.few, f);
    console.log(`  ${label}: ${MANY} pictures ${fmt(a)}, ${FEW} pictures ${fmt(b)}, ratio ${fmt(a / Math.max(1, b), 2)}`);
  };
  console.log(`[a note of ${MANY} pictures against one of ${FEW}, median of ${runs}]`);
  line("open from the sidebar until the visible pictures are drawn (ms)", (r) => r.open.ms);
  line("  longest frame meanwhile (ms)", (r) => r.open.longestFrame);
  line("preview scrolled to its end until the pictures there are drawn (ms)", (r) => r.scroll.ms);
  line("  longest frame meanwhile (ms)", (r) => r.scroll.longestFrame);
  line("  jumps to the end until it stays", (r) => r.scroll.jumps);
  for (const [label, key] of [["export", "exported"], ["import", "imported"]]) {
    line(`package ${label} through the File menu until its toast (ms)`, (r) => r[key].ms);
    line("  the page before the host command (ms)", (r) => r[key].before);
    line("  the host command (ms)", (r) => r[key].host);
    line("  the page after its answer (ms)", (r) => r[key].after);
  }
  line("package size (MiB)", (r) => r.packageMiB);
  line("peak PSS of the process tree (MiB)", (r) => r.peakMiB);
} finally {
  for (const s of stores) s.remove();
  await display.stop();
}
