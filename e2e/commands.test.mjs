// Every local-file command once through the page's host client on the real
// program: staging, dialogs answered by a script, the system open action seen
// through a stub default program, and paths outside the media folders refused.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile } from "./lib/app.mjs";
import { installStubOpener } from "./lib/desktop.mjs";
import { startServer } from "./lib/servers.mjs";

const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==",
  "base64",
);

let display;
let app;
let opener;
let profile;
let files;

before(async () => {
  display = await startDisplay();
  profile = makeProfile();
  opener = installStubOpener(profile);
  const outside = path.join(profile.root, "outside");
  fs.mkdirSync(outside);
  files = {
    video: path.join(outside, "spillway clip.MP4"),
    markdown: path.join(outside, "巡查.md"),
    legacy: path.join(outside, "legacy.md"),
    exported: path.join(outside, "export.md"),
    savedCopy: path.join(outside, "copy.png"),
    dropped: path.join(outside, "Scan.JPEG"),
    secret: path.join(outside, "secret.txt"),
  };
  fs.writeFileSync(files.video, "not really a video");
  fs.writeFileSync(files.markdown, "\ufeff# 巡查记录\r\n正文\r\n");
  fs.writeFileSync(files.legacy, Buffer.from([0xd1, 0xb2, 0xb2, 0xe9])); // GBK, not UTF-8
  fs.writeFileSync(files.dropped, PNG);
  fs.writeFileSync(files.secret, "keep me");
  const script = path.join(profile.root, "dialogs.txt");
  // One line per dialog, in the order the tests below open them.
  fs.writeFileSync(
    script,
    [files.video, "cancel", files.markdown, files.legacy, files.exported, files.savedCopy].join("\n") + "\n",
  );
  app = await launchApp({ display: display.display, profile, env: { KESTRELPAD_DIALOG_SCRIPT: script } });
});

// The result exactly as the host sent it (WebDriver does not keep key order).
async function resultAsSent(command, args) {
  const answer = await app.rawCommand(command, JSON.stringify(args));
  assert.equal(answer.status, 200, answer.body);
  return JSON.parse(answer.body);
}

after(async () => {
  await app?.stop();
  await display?.stop();
});

test("staging from page data writes timestamped files into the media folders", async () => {
  const b64 = PNG.toString("base64");
  const cases = [
    ["import_image_file", "C:\\pictures\\a.b.png", profile.images, /^a\.b_\d+\.png$/],
    ["import_attachment_file", "report", profile.attachments, /^report_\d+$/],
    ["import_video_file_data", "clip.webm", profile.videos, /^clip_\d+\.webm$/],
  ];
  for (const [command, name, dir, pattern] of cases) {
    const stored = await resultAsSent(command, { name, dataBase64: b64 });
    assert.deepEqual(Object.keys(stored), ["name", "path"]);
    assert.equal(stored.name, name);
    assert.equal(path.dirname(stored.path), dir);
    assert.match(path.basename(stored.path), pattern);
    assert.deepEqual(fs.readFileSync(stored.path), PNG);
  }
  await assert.rejects(app.invoke("import_video_file_data", { name: "v.mp4", dataBase64: "AAA" }), (e) =>
    e.message.startsWith("Failed to decode video: "),
  );
});

test("picking a video copies it; a cancelled dialog answers null", async () => {
  const stored = await app.invoke("import_video_file");
  assert.equal(stored.name, "spillway clip.MP4");
  assert.match(path.basename(stored.path), /^spillway clip_\d+\.MP4$/);
  assert.equal(fs.readFileSync(stored.path, "utf8"), "not really a video");
  assert.equal(await app.invoke("import_video_file"), null);
});

test("Markdown files open unchanged and export as UTF-8; legacy code pages are refused", async () => {
  const opened = await app.invoke("open_md_file", { ignored: 1 });
  assert.deepEqual(opened, { path: files.markdown, content: "\ufeff# 巡查记录\r\n正文\r\n" });
  await assert.rejects(app.invoke("open_md_file"), (e) => e.message.startsWith("Failed to read file: "));
  assert.equal(await app.invoke("export_md_file", { fileName: "巡查.md", content: "# 导出\n" }), files.exported);
  assert.equal(fs.readFileSync(files.exported, "utf8"), "# 导出\n");
});

test("dropped files are classified and copied; folders answer null", async () => {
  const dropped = await resultAsSent("import_dropped_file", { path: files.dropped });
  assert.deepEqual(Object.keys(dropped), ["kind", "name", "path"]);
  assert.equal(dropped.kind, "image");
  assert.match(path.basename(dropped.path), /^Scan_\d+\.JPEG$/);
  assert.equal(await app.invoke("import_dropped_file", { path: path.dirname(files.dropped) }), null);

  // Saving a copy of a staged file goes where the user chose.
  assert.equal(await app.invoke("save_local_file", { path: dropped.path, fileName: "Scan.JPEG" }), files.savedCopy);
  assert.deepEqual(fs.readFileSync(files.savedCopy), PNG);

  // Opening hands a file:// address to the desktop's default program.
  assert.equal(await app.invoke("open_local_file", { path: dropped.path }), null);
  const opened = await opener.opened();
  assert.equal(opened.length, 1);
  // The default program gets the file as a file:// address (or its path).
  const target = opened[0].startsWith("file:") ? decodeURIComponent(new URL(opened[0]).pathname) : opened[0];
  assert.equal(target, dropped.path);
});

test("open_url opens web addresses only", async () => {
  assert.equal(await app.invoke("open_url", { url: "https://example.invalid/kb" }), null);
  for (let i = 0; i < 50 && !opener.read().includes("https://example.invalid/kb"); i++) await new Promise((r) => setTimeout(r, 100));
  assert.ok(opener.read().includes("https://example.invalid/kb"));
  await assert.rejects(app.invoke("open_url", { url: "file:///bin/sh" }), (e) => e.message.startsWith("Failed to open URL: "));
});

test("paths outside the media folders are refused and left alone", async () => {
  assert.equal(await app.invoke("delete_local_file", { path: files.secret }), null);
  assert.equal(await app.invoke("delete_local_file", { path: profile.images + "/../../../outside/secret.txt" }), null);
  assert.equal(fs.readFileSync(files.secret, "utf8"), "keep me");
  await assert.rejects(app.invoke("open_local_file", { path: files.secret }), (e) =>
    e.message.startsWith("Failed to open file: "),
  );
  await assert.rejects(app.invoke("save_local_file", { path: files.secret, fileName: "s.txt" }), (e) =>
    e.message.startsWith("Failed to save file: "),
  );
  // A staged file can be deleted.
  const stored = await app.invoke("import_image_file", { name: "x.png", dataBase64: PNG.toString("base64") });
  assert.equal(await app.invoke("delete_local_file", { path: stored.path }), null);
  assert.equal(fs.existsSync(stored.path), false);
});

test("a picture given by address is downloaded and named by its type", async () => {
  const server = await startServer({ "/pics/": { type: "image/jpeg", body: PNG } });
  try {
    const image = await resultAsSent("import_url_image", { src: server.origin + "/pics/" });
    assert.deepEqual(Object.keys(image), ["name", "path", "mime", "size"]);
    assert.equal(image.size, PNG.length);
    assert.equal(path.dirname(image.path), profile.images);
    assert.deepEqual(fs.readFileSync(image.path), PNG);
    await assert.rejects(app.invoke("import_url_image", { src: "ftp://example.invalid/a.png" }), (e) =>
      e.message === "不支持的图片地址",
    );
  } finally {
    await server.close();
  }
});
