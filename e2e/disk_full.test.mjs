// A full disk under the program's data folder (a size-limited tmpfs this test
// mounts itself): every write fails with a message, nothing half-written stays,
// what was stored before survives, and once space is freed the next save and
// the next package import work.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep } from "./lib/app.mjs";
import { editorText, seedDrafts, storedDrafts, tableRecords, watchToasts } from "./lib/page.mjs";
import { xclipOwns, copiedFiles } from "./lib/clipboard.mjs";
import { chooseFileMenuItem, dialogScript, makeNotePackage } from "./lib/fileMenu.mjs";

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

// A note package with three 1 MB pictures, lying outside the small disk.
const packagePath = () => path.join(profile.root, "坝体监测.zip");
const pictures = ["pkg-img-1", "pkg-img-2", "pkg-img-3"].map((id, i) => ({
  id,
  kind: "image",
  name: `测点${i + 1}.png`,
  mime: "image/png",
  bytes: Buffer.concat([PNG.subarray(0, 8), crypto.randomBytes(1024 * 1024)]),
}));
const PACKAGE_NOTE = pictures.map((p) => `![${p.name}](localimage://${p.id})`).join("\n\n") + "\n";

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

async function waitForEditor(predicate, timeout = 30000) {
  const start = Date.now();
  let text;
  while (!predicate((text = await editorText(app)))) {
    if (Date.now() - start > timeout)
      throw new Error(`editor holds ${JSON.stringify(text)}; messages shown: ${JSON.stringify(await toasts())}`);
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

// Waits for `message` after an import; fails listing the messages shown
// instead. (A failed autosave of the pending edit may show too, and a message
// shown a moment ago may still be fading.)
async function waitForImportMessage(message, timeout = 30000) {
  const start = Date.now();
  while (!(await toasts()).includes(message)) {
    if (Date.now() - start > timeout) throw new Error(`not shown: ${message}; shown: ${JSON.stringify(await toasts())}`);
    await sleep(100);
  }
}

before(async () => {
  display = await startDisplay();
  profile = makeProfile();
  execFileSync("mount", ["-t", "tmpfs", "-o", "size=24m", "tmpfs", profile.data]);
  mounted = true;
  makeNotePackage(packagePath(), PACKAGE_NOTE, pictures);
  app = await launchApp({
    display: display.display,
    profile,
    env: { KESTRELPAD_DIALOG_SCRIPT: dialogScript(profile.root, [packagePath(), packagePath()]) },
  });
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
  assert.ok((await waitForAnyToast("pasting a screenshot")).includes("截图暂存失败：磁盘空间已满"));
  await clip.stop();

  const big = path.join(profile.root, "report.pdf");
  fs.writeFileSync(big, Buffer.alloc(2 * 1024 * 1024, 7));
  await clearToasts();
  const files = await xclipOwns(display.display, profile.root, "x-special/gnome-copied-files", copiedFiles([big]));
  app.xdotool("key", "--clearmodifiers", "ctrl+v");
  assert.ok((await waitForAnyToast("pasting a file")).includes("粘贴文件失败：磁盘空间已满"));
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

test("with room for one picture, a package import fails with a message and leaves no file and no record", async () => {
  const before = await storedDrafts(app);
  // Room for the first picture but not the second: the import fails part-way.
  fs.truncateSync(filler(), fs.statSync(filler()).size - 1536 * 1024);
  await clearToasts();
  await chooseFileMenuItem(app, "从压缩包导入");
  await waitForImportMessage("导入笔记压缩包失败：磁盘空间已满");

  assert.deepEqual([profile.images, profile.attachments, profile.videos].flatMap(filesUnder), []);
  assert.deepEqual(await tableRecords(app, "images"), []);
  assert.equal(await editorText(app), "disk full note");
  // The import stores the pending edit first, which may now fit: the drafts
  // stored before are there unchanged, beside it.
  const after = await storedDrafts(app);
  for (const draft of before) assert.deepEqual(after.find((d) => d.id === draft.id), draft);
  assert.equal(app.child.exitCode, null);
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

test("once space is freed, the same package imports with all its pictures", async () => {
  await clearToasts();
  await chooseFileMenuItem(app, "从压缩包导入");
  await waitForImportMessage("已导入笔记");
  await waitForEditor((t) => t === PACKAGE_NOTE);
  const records = await tableRecords(app, "images");
  for (const picture of pictures) {
    const record = records.find((r) => r.id === picture.id);
    assert.ok(record, picture.id);
    assert.ok(fs.readFileSync(record.path).equals(picture.bytes), picture.id);
  }
  // Every file in the media folders is named by a record.
  assert.deepEqual(
    [profile.images, profile.attachments, profile.videos].flatMap(filesUnder).sort(),
    records.map((r) => r.path).sort(),
  );
});
