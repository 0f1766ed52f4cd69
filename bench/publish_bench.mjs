// Publishing a note with 20 pictures of 1 MB and one 200 MB video to the
// stand-in middleware on loopback, in the real app: total time against curl
// uploading the same files one after another (and posting the same note), and
// the memory the web and network processes take on during the upload against
// the size of the largest file (bounded means: no more than about one copy of
// the medium being sent, not one per medium).
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, makeProfile, sleep } from "../e2e/lib/app.mjs";
import { startMiddleware } from "../e2e/lib/middleware.mjs";
import { openDraftByTitle, seedDrafts, watchToasts, waitForToast } from "../e2e/lib/page.mjs";
import { fmt, processTree, commName, pssKiB } from "./lib.mjs";

const PICTURES = Number(process.env.BENCH_PICTURES || 20);
const PICTURE_MB = 1;
const VIDEO_MB = Number(process.env.BENCH_VIDEO_MB || 200);
const PROJECT = "dam-safety";

function writeRandomFile(file, megabytes, header) {
  const fd = fs.openSync(file, "w");
  fs.writeSync(fd, header);
  for (let i = 0; i < megabytes; i++) fs.writeSync(fd, crypto.randomBytes(1 << 20));
  fs.closeSync(fd);
}

function seedMedia(app, table, records) {
  return app.execAsync(
    (t, list) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("kestrelpad");
        open.onsuccess = () => {
          const tx = open.result.transaction(t, "readwrite");
          for (const r of list) tx.objectStore(t).put(r);
          tx.oncomplete = () => (open.result.close(), resolve(true));
          tx.onerror = () => reject(String(tx.error));
        };
        open.onerror = () => reject(String(open.error));
      }),
    table,
    records,
  );
}

// Peak PSS (KiB) of the web and network processes while `running()` holds.
async function samplePeak(app, running) {
  const peak = { web: 0, network: 0 };
  while (running()) {
    for (const pid of processTree(app.child.pid)) {
      const name = commName(pid);
      const kind = name.startsWith("WebKitWebProces") ? "web" : name.startsWith("WebKitNetworkPr") ? "network" : null;
      if (kind) peak[kind] = Math.max(peak[kind], pssKiB(pid));
    }
    await sleep(100);
  }
  return peak;
}

function currentPss(app) {
  const now = { web: 0, network: 0 };
  for (const pid of processTree(app.child.pid)) {
    const name = commName(pid);
    if (name.startsWith("WebKitWebProces")) now.web = pssKiB(pid);
    if (name.startsWith("WebKitNetworkPr")) now.network = pssKiB(pid);
  }
  return now;
}

const display = await startDisplay();
const mw = await startMiddleware();
const profile = makeProfile();
let app;
try {
  // The media, staged as the app stages them: files in its media folders and
  // records that the note links to.
  for (const dir of [profile.images, profile.videos]) fs.mkdirSync(dir, { recursive: true });
  const png = Buffer.from("89504e470d0a1a0a", "hex");
  const images = [];
  for (let i = 0; i < PICTURES; i++) {
    const file = path.join(profile.images, `site_${i}_1765000000000000000.png`);
    writeRandomFile(file, PICTURE_MB, png);
    images.push({ id: `bench-img-${i}`, path: file, name: `site_${i}.png`, type: "image/png", size: fs.statSync(file).size, createdAt: 1765000000000 });
  }
  const video = path.join(profile.videos, "inspection_1765000000000000000.mp4");
  writeRandomFile(video, VIDEO_MB, Buffer.concat([Buffer.from([0, 0, 0, 24]), Buffer.from("ftypmp42")]));
  const body =
    "Bench note with media\n\n" +
    images.map((r) => `![${r.name}](localimage://${r.id})`).join("\n") +
    `\n\n<video src="videofile://bench-video" controls></video>\n`;

  const token = await mw.login();
  app = await launchApp({ display: display.display, profile });
  await app.exec(
    (t, base) => {
      localStorage.setItem("kestrelpad_token", t); // an earlier version's place; moved to the host at start
      localStorage.setItem("kestrelpad_api_base", base);
      localStorage.setItem("kestrelpad_last_book", "dam-safety");
    },
    token,
    mw.apiBase,
  );
  await seedMedia(app, "images", images);
  await seedMedia(app, "videos", [{ id: "bench-video", path: video, name: "inspection.mp4", size: fs.statSync(video).size, createdAt: 1765000000000 }]);
  await seedDrafts(app, [{ body, title: "Bench note with media" }]);
  await watchToasts(app);
  await openDraftByTitle(app, "Bench note with media");
  await app.waitFor(() => [...document.querySelectorAll(".kp-account > button")].every((b) => b.textContent.trim() !== "登录"));

  await app.clickXPath("//div[contains(@class,'kp-account')]/button[normalize-space()='发布']");
  await app.waitFor((v) => document.querySelector(".kp-publish input")?.value === v, { args: [PROJECT] });
  await sleep(1000);
  const before = currentPss(app);
  let running = true;
  const sampling = samplePeak(app, () => running);
  const start = performance.now();
  await app.click(".kp-publish .kp-primary-button");
  await waitForToast(app, "已提交到知识库审核", 600000);
  const appMs = performance.now() - start;
  running = false;
  const peak = await sampling;

  // The reference: curl sends the same files one after another, then the note.
  const curlStart = performance.now();
  for (const file of [...images.map((r) => r.path), video]) {
    const kind = file === video ? "attachment" : "image";
    execFileSync("curl", ["-sS", "-o", "/dev/null", "-H", `Authorization: Bearer ${token}`, "-F", `file=@${file}`, "-F", `book_identify=${PROJECT}`, `${mw.apiBase}/upload/${kind}`]);
  }
  execFileSync("curl", ["-sS", "-o", "/dev/null", "-H", `Authorization: Bearer ${token}`, "-H", "Content-Type: application/json", "--data", JSON.stringify({ project: "p", category: "site_issue", tags: [], body, type: "publish", book_identify: PROJECT }), `${mw.apiBase}/notes`]);
  const curlMs = performance.now() - curlStart;

  const listed = await mw.api("GET", "/notes", { token });
  const posted = listed.data.notes.find((n) => n.body.startsWith("Bench note with media") && !n.body.includes("localimage://") && n.project !== "p");
  if (!posted) throw new Error("the app's note did not arrive");

  const totalMB = PICTURES * PICTURE_MB + VIDEO_MB;
  const largestKiB = VIDEO_MB * 1024;
  console.log(`publish of ${PICTURES} × ${PICTURE_MB} MB pictures + one ${VIDEO_MB} MB video (${totalMB} MB) to the loopback middleware`);
  console.log(`  app: ${fmt(appMs / 1000, 2)} s   curl, same files one after another: ${fmt(curlMs / 1000, 2)} s   ratio ${fmt(appMs / curlMs, 2)} ×`);
  for (const kind of ["web", "network"]) {
    const grew = Math.max(0, peak[kind] - before[kind]);
    console.log(`  ${kind} process: ${fmt(before[kind] / 1024)} MB before, peak ${fmt(peak[kind] / 1024)} MB (+${fmt(grew / 1024)} MB = ${fmt(grew / largestKiB, 2)} × the largest file)`);
  }
} finally {
  await app?.stop();
  await mw.kill();
  await display.stop();
}
