// A full disk under the program's data folder (a size-limited tmpfs this test
// mounts itself): every write fails with a message, nothing half-written stays,
// what was stored before survives, and once space is freed the next save works.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep } from "./lib/app.mjs";
import { editorText, seedDrafts, storedDrafts, tableRecords, watchToasts } from "./lib/page.mjs";
import { xclipOwns, copiedFiles } from "./lib/clipboard.mjs";

let display;
let app;
let profile;
let mounted = false;
const filler = () => path.join(profile.data, "filler");

// A 2×2 PNG, as a screenshot tool puts it on the clipboard.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==",
  "base64",
);

const seeded = [
  { body: "# 坝顶巡查\n\n渗流正常。".repeat(20) },
  { body: "# 闸门检修\n\n启闭机试运行。".repeat(20) },
];

// Fills the filesystem until a write is refused.
function fillDisk() {
  const fd = fs.openSync(filler(), "a");
  const chunk = Buffer.alloc(256 * 1024, 1);
  try {
    for (;;) fs.writeSync(fd, chunk);
  } catch (e) {
    if (e.code !== "ENOSPC") throw e;
  }
  // Then byte by byte, so that not even a small file fits.
  try {
    for (;;) fs.writeSync(fd, chunk.subarray(0, 512));
  } catch (e) {
    if (e.code !== "ENOSPC") throw e;
  } finally {
    fs.closeSync(fd);
  }
}

// Every file under `dir` (recursively) with its size.
function filesUnder(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs
    .readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((d) => d.isFile())
    .map((d) => path.join(d.parentPath ?? d.path, d.name));
}

async function waitForEditor(predicate, timeout = 15000) {
  const start = Date.now();
  let text;
  while (!predicate((text = await editorText(app)))) {
    if (Date.now() - start > timeout) throw new Error(`editor holds ${JSON.stringify(text)}`);
    await sleep(100);
  }
  return text;
}

const clearToasts = () => app.exec(() => (window.__toasts = []));
const toasts = () => app.exec(() => window.__toasts ?? []);

async function waitForAnyToast(what, timeout = 15000) {
  const start = Date.now();
  for (;;) {
    const shown = await toasts();
    if (shown.length > 0) return shown;
    if (Date.now() - start > timeout) throw new Error(`no message after ${what}`);
    await sleep(100);
  }
}

before(async () => {
  display = await startDisplay();
  profile = makeProfile();
  execFileSync("mount", ["-t", "tmpfs", "-o", "size=24m", "tmpfs", profile.data]);
  mounted = true;
  app = await launchApp({ display: display.display, profile });
  await seedDrafts(app, seeded);
  await watchToasts(app);
});

after(async () => {
  await app?.stop();
  await display?.stop();
  if (mounted) execFileSync("umount", ["-l", profile.data]);
});

test("with the disk full, typing, a screenshot and copied files each fail with a message and lose nothing", async () => {
  const before = await storedDrafts(app);
  assert.equal(before.length, 2);
  await app.click(".cm-content");
  fillDisk();

  await clearToasts();
  app.xdotool("type", "--delay", "20", "disk full note");
  assert.ok((await waitForAnyToast("typing with a full disk")).some((t) => t.startsWith("草稿保存失败")));
  await waitForEditor((t) => t.endsWith("disk full note"));

  await clearToasts();
  const clip = await xclipOwns(display.display, profile.root, "image/png", PNG);
  app.xdotool("key", "--clearmodifiers", "ctrl+v");
  assert.ok((await waitForAnyToast("pasting a screenshot")).includes("截图暂存失败"));
  await clip.stop();

  const big = path.join(profile.root, "report.pdf");
  fs.writeFileSync(big, Buffer.alloc(2 * 1024 * 1024, 7));
  await clearToasts();
  const files = await xclipOwns(display.display, profile.root, "x-special/gnome-copied-files", copiedFiles([big]));
  app.xdotool("key", "--clearmodifiers", "ctrl+v");
  assert.ok((await waitForAnyToast("pasting a file")).includes("粘贴文件失败"));
  await files.stop();

  // Nothing half-written in the media folders, no link to a missing file,
  // the stored drafts as they were, the typed note still in the editor.
  assert.deepEqual([profile.images, profile.attachments, profile.videos].flatMap(filesUnder), []);
  assert.equal(await editorText(app), "disk full note");
  assert.deepEqual(
    (await storedDrafts(app)).map((d) => d.body).sort(),
    before.map((d) => d.body).sort(),
  );
  assert.deepEqual(await tableRecords(app, "images"), []);
});

test("once space is freed, the next save stores the note", async () => {
  fs.rmSync(filler());
  await clearToasts();
  app.xdotool("type", "--delay", "20", " saved");
  const start = Date.now();
  for (;;) {
    const drafts = await storedDrafts(app);
    if (drafts.some((d) => d.body.includes("disk full note saved"))) break;
    if (Date.now() - start > 15000) throw new Error(`not stored: ${JSON.stringify(drafts.map((d) => d.body))}`);
    await sleep(200);
  }
  // Staging works again too.
  await clearToasts();
  const clip = await xclipOwns(display.display, profile.root, "image/png", PNG);
  app.xdotool("key", "--clearmodifiers", "ctrl+v");
  await waitForEditor((t) => /!\[[^\]]*\]\(localimage:\/\//.test(t));
  await clip.stop();
  const [image] = filesUnder(profile.images);
  assert.deepEqual(fs.readFileSync(image), PNG);
});
