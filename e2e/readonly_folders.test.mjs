// Folders the program cannot write to: the media folders, the folder of the
// executable and the log's folder. Each action that needs them fails with a
// message naming what failed and why, the program keeps running with the note
// in the editor, the log goes to the next folder that takes it (the state
// folder, then the standard error stream), and once a folder is writable
// again the next action succeeds. As root (tests here run as root) permission
// bits are ignored, so the folders are remounted read-only.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "./lib/display.mjs";
import { executable, launchApp, makeProfile, until } from "./lib/app.mjs";
import { editorText, seedDrafts, storedDrafts, tableRecords, watchToasts, waitForToast } from "./lib/page.mjs";
import { xclipOwns } from "./lib/clipboard.mjs";
import { dropFilesOnPage } from "./lib/desktop.mjs";
import { chooseFileMenuItem, dialogScript, makeNotePackage } from "./lib/fileMenu.mjs";

// A 2×2 PNG, as a screenshot tool puts it on the clipboard.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==",
  "base64",
);
const PACKAGE_NOTE = "# 溢洪道巡查\n\n![闸门](localimage://ro-img-1)\n\n[记录](localattachment://ro-att-1)\n";
const LOG_NAME = "kestrelpad.log.txt";

const asRoot = process.getuid() === 0;
const readOnly = [];

// Makes `dir` read-only: a read-only bind mount over itself for root, the
// permission bits for anyone else.
function makeReadOnly(dir) {
  fs.mkdirSync(dir, { recursive: true });
  if (!asRoot) return fs.chmodSync(dir, 0o555);
  if (!readOnly.includes(dir)) {
    execFileSync("mount", ["--bind", dir, dir]);
    readOnly.push(dir);
  }
  execFileSync("mount", ["-o", "remount,bind,ro", dir]);
}

function makeWritable(dir) {
  if (!asRoot) return fs.chmodSync(dir, 0o755);
  execFileSync("mount", ["-o", "remount,bind,rw", dir]);
}

const filesUnder = (dir) =>
  fs.existsSync(dir)
    ? fs
        .readdirSync(dir, { recursive: true, withFileTypes: true })
        .filter((d) => d.isFile())
        .map((d) => path.join(d.parentPath ?? d.path, d.name))
    : [];
const readText = (file) => (fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "");

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
  for (const dir of readOnly.reverse()) execFileSync("umount", ["-l", dir]);
});

const clearToasts = (app) => app.exec(() => (window.__toasts = []));

async function waitForEditor(app, predicate, what) {
  return until(async () => {
    const text = await editorText(app);
    return predicate(text) && text;
  }, what);
}

async function pasteScreenshot(app) {
  await app.click(".cm-content");
  const clip = await xclipOwns(app.display, app.profile.root, "image/png", PNG);
  try {
    app.xdotool("key", "--clearmodifiers", "ctrl+End", "ctrl+v");
    return await until(
      async () =>
        (await app.exec(() => window.__toasts)).find((t) => t.startsWith("截图暂存失败") || t.startsWith("已暂存图片")),
      "the paste's message",
    );
  } finally {
    clip.stop();
  }
}

async function dropFile(app, file) {
  const drag = await dropFilesOnPage(app, [file]);
  try {
    return await until(
      async () => (await app.exec(() => window.__toasts)).find((t) => t.includes("暂存失败") || t.includes("已插入")),
      "the drop's message",
    );
  } finally {
    drag.stop();
  }
}

// 插入视频 on the toolbar: the host's dialog (answered by the script) picks the video.
async function insertVideo(app) {
  await app.click('button[aria-label="插入视频"]');
  return until(async () => {
    const failed = (await app.exec(() => window.__toasts)).find((t) => t.startsWith("插入视频失败"));
    if (failed) return failed;
    return /<video src="videofile:\/\/[\w-]+" controls><\/video>/.test(await editorText(app)) && "inserted";
  }, "the video's message or link");
}

async function importPackage(app) {
  await chooseFileMenuItem(app, "从压缩包导入");
  return until(
    async () =>
      (await app.exec(() => window.__toasts)).find((t) => t.startsWith("导入笔记压缩包失败") || t === "已导入笔记"),
    "the import's message",
  );
}

test("media folders that cannot be written: each staging says so, typing is still stored, nothing is left behind", async () => {
  const profile = makeProfile();
  const pkg = makeNotePackage(path.join(profile.root, "溢洪道.zip"), PACKAGE_NOTE, [
    { id: "ro-img-1", kind: "image", name: "闸门.png", mime: "image/png", bytes: PNG },
    { id: "ro-att-1", kind: "attachment", name: "记录.pdf", mime: "application/pdf", bytes: Buffer.from("%PDF-1.4\n") },
  ]);
  const report = path.join(profile.root, "巡查 报告.pdf");
  fs.writeFileSync(report, "%PDF-1.4\n% 巡查\n");
  const video = path.join(profile.root, "泄洪.webm");
  fs.writeFileSync(video, Buffer.from("\x1aE\xdf\xa3 not really a video", "latin1"));
  const app = await launchApp({
    display: display.display,
    profile,
    env: { KESTRELPAD_DIALOG_SCRIPT: dialogScript(profile.root, [video, pkg, video, pkg]) },
  });
  try {
    await seedDrafts(app, [{ body: "# 坝顶巡查\n\n渗流正常。" }]);
    const seeded = await storedDrafts(app);
    await watchToasts(app);
    const mediaDirs = [profile.images, profile.attachments, profile.videos];
    for (const dir of mediaDirs) makeReadOnly(dir);

    // Typing is stored: the drafts live in the profile, not in the media folders.
    await app.click(".cm-content");
    app.xdotool("type", "--delay", "20", "read-only media");
    await until(
      async () => (await storedDrafts(app)).some((d) => d.body === "read-only media"),
      "the typed note stored",
    );

    await clearToasts(app);
    assert.equal(await pasteScreenshot(app), "截图暂存失败：文件夹不可写入");
    await clearToasts(app);
    assert.equal(await dropFile(app, report), "巡查 报告.pdf 暂存失败：文件夹不可写入");
    await clearToasts(app);
    assert.equal(await insertVideo(app), "插入视频失败：文件夹不可写入");
    await clearToasts(app);
    assert.equal(await importPackage(app), "导入笔记压缩包失败：文件夹不可写入");

    // Still running, the note still in the editor, nothing stored or recorded.
    assert.equal(app.child.exitCode, null);
    assert.equal(await editorText(app), "read-only media");
    assert.deepEqual(mediaDirs.flatMap(filesUnder), []);
    for (const table of ["images", "attachments", "videos"])
      assert.deepEqual(await tableRecords(app, table), [], table);
    const drafts = await storedDrafts(app);
    assert.deepEqual(
      drafts.filter((d) => d.id === seeded[0].id),
      seeded,
    );
    // Each failure is in the log with the system's cause.
    const log = readText(profile.logFile);
    for (const line of ["clipboard paste failed", "drop import failed", "insert video failed", "导入笔记压缩包失败"])
      assert.match(log, new RegExp(`\\[ERROR\\] ${line} .*Read-only file system`), line);

    // Writable again: the same actions succeed.
    for (const dir of mediaDirs) makeWritable(dir);
    await clearToasts(app);
    assert.equal(await pasteScreenshot(app), "已暂存图片，提交时会自动上传到目标项目");
    await clearToasts(app);
    assert.equal(await dropFile(app, report), "1 个文件已插入（本地暂存，提交时自动上传）");
    assert.equal(await insertVideo(app), "inserted");
    const typed = await waitForEditor(
      app,
      (t) => /localimage:\/\//.test(t) && /localattachment:\/\//.test(t) && /videofile:\/\//.test(t),
      "the three links in the editor",
    );
    assert.match(typed, /^read-only media/);
    await clearToasts(app);
    assert.equal(await importPackage(app), "已导入笔记");
    await waitForEditor(app, (t) => t === PACKAGE_NOTE, "the imported note");
    for (const [table, id] of [
      ["images", "ro-img-1"],
      ["attachments", "ro-att-1"],
    ]) {
      const record = (await tableRecords(app, table)).find((r) => r.id === id);
      assert.ok(record && fs.existsSync(record.path), `${id} recorded with its file`);
    }
    // Every stored file is named by a record: nothing half-written stays.
    const recorded = (await Promise.all(["images", "attachments", "videos"].map((t) => tableRecords(app, t))))
      .flat()
      .map((r) => r.path)
      .sort();
    assert.deepEqual(mediaDirs.flatMap(filesUnder).sort(), recorded);
  } finally {
    await app.stop();
  }
});

// A package that is not a ZIP archive: its import fails and writes one log line.
function brokenPackage(dir) {
  const file = path.join(dir, "损坏.zip");
  fs.writeFileSync(file, "not a zip archive\n");
  return file;
}

// Imports the broken package and waits for its message; the log line is
// written by then or shortly after (the page does not wait for it).
async function failAnImport(app) {
  await clearToasts(app);
  assert.match(await importPackage(app), /^导入笔记压缩包失败：Failed to read zip/);
}

const importFailures = (text) => text.split("\n").filter((l) => l.includes("[ERROR] 导入笔记压缩包失败")).length;

test("a log folder that cannot be written: the lines go to the state folder until it can again", async () => {
  const profile = makeProfile();
  const broken = brokenPackage(profile.root);
  const app = await launchApp({
    display: display.display,
    profile,
    env: { KESTRELPAD_DIALOG_SCRIPT: dialogScript(profile.root, [broken, broken]) },
  });
  const stateLog = path.join(profile.state, "com.kestrelpad.app", LOG_NAME);
  try {
    await watchToasts(app);
    makeReadOnly(profile.logs);
    await failAnImport(app);
    await until(() => importFailures(readText(stateLog)) === 1, "the line in the state folder's log");
    assert.equal(readText(profile.logFile), "");

    makeWritable(profile.logs);
    await failAnImport(app);
    await until(() => importFailures(readText(profile.logFile)) === 1, "the line in the log's own folder");
    assert.equal(importFailures(readText(stateLog)), 1);
    assert.equal(app.child.exitCode, null);
  } finally {
    await app.stop();
  }
});

test("a copy run from a read-only folder logs to the state folder, then to standard error, then beside itself again", async () => {
  const profile = makeProfile();
  const broken = brokenPackage(profile.root);
  const programDir = path.join(profile.root, "portable");
  fs.mkdirSync(programDir);
  const program = path.join(programDir, "kestrelpad");
  fs.copyFileSync(executable, program);
  fs.chmodSync(program, 0o755);
  makeReadOnly(programDir);
  const stateDir = path.join(profile.state, "com.kestrelpad.app");
  const stateLog = path.join(stateDir, LOG_NAME);
  const besideLog = path.join(programDir, LOG_NAME);
  // No log folder of the tests' own: the program chooses, as for a user.
  const app = await launchApp({
    display: display.display,
    profile,
    program,
    env: { KESTRELPAD_LOG_DIR: null, KESTRELPAD_DIALOG_SCRIPT: dialogScript(profile.root, [broken, broken, broken]) },
  });
  try {
    await watchToasts(app);
    await failAnImport(app);
    await until(() => importFailures(readText(stateLog)) === 1, "the line in the state folder's log");
    assert.ok(!fs.existsSync(besideLog));

    // Neither folder takes it: the line goes to standard error, nothing is lost silently.
    makeReadOnly(stateDir);
    await failAnImport(app);
    await until(() => importFailures(app.output) === 1, "the line on standard error");
    assert.equal(importFailures(readText(stateLog)), 1);

    makeWritable(programDir);
    await failAnImport(app);
    await until(() => importFailures(readText(besideLog)) === 1, "the line beside the executable");
    assert.equal(app.child.exitCode, null);
  } finally {
    await app.stop();
  }
});
