// The File menu on the real program: a note with an image, an attachment and a
// video goes out as a note package and comes back in a fresh profile with all
// three; cancelled dialogs change nothing; the Markdown export through the real
// GTK save dialog.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep } from "./lib/app.mjs";
import { editorText, putRecords, storedDrafts, typeInEditor, tableRecords } from "./lib/page.mjs";
import { chooseFileMenuItem, dialogScript } from "./lib/fileMenu.mjs";

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

// A 2×2 PNG, so the preview can draw it.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==",
  "base64",
);
const PDF = Buffer.from("%PDF-1.4\n% 巡查报告\n%%EOF\n");
const VIDEO = Buffer.from("\x1aE\xdf\xa3 not really a video", "latin1");

const NOTE = [
  "# 大坝巡查 package",
  "",
  "![坝顶](localimage://img-e2e-1)",
  "",
  "[报告.pdf](localattachment://att_e2e_1)",
  "",
  '<video src="videofile://vid-e2e-1" controls></video>',
  "",
  "![again](localimage://img-e2e-1)",
  "",
].join("\n");

// Records every toast text shown from now on, and every host command answered.
function watchPage(app) {
  return app.exec(() => {
    window.__seenToasts = [];
    const seen = () => {
      for (const el of document.querySelectorAll('[role="status"]')) {
        const text = el.textContent;
        if (text && !window.__seenToasts.includes(text)) window.__seenToasts.push(text);
      }
    };
    new MutationObserver(seen).observe(document.body, { subtree: true, childList: true, characterData: true });
    window.__answered = [];
    const original = window.fetch;
    window.fetch = async (...args) => {
      const response = await original(...args);
      const url = String(args[0]);
      if (url.includes("/ipc/")) window.__answered.push(url.split("/ipc/")[1]);
      return response;
    };
  });
}

const seenToasts = (app) => app.exec(() => window.__seenToasts);

function waitForToast(app, text) {
  return app.waitFor((t) => window.__seenToasts.includes(t), { args: [text] });
}

function waitForAnswer(app, command, count) {
  return app.waitFor((c, n) => window.__answered.filter((a) => a === c).length >= n, { args: [command, count] });
}

// Stages a file through the host as the insertion dialogs do and records it under `id`.
async function stage(app, { command, table, id, name, bytes, type }) {
  const stored = await app.invoke(command, { name, dataBase64: bytes.toString("base64") });
  const record = { id, path: stored.path, name: stored.name, size: bytes.length, createdAt: Date.now() };
  if (type) record.type = type;
  await putRecords(app, table, [record]);
  return stored.path;
}

async function waitForEditorText(app, text) {
  let last;
  for (let i = 0; i < 100; i++) {
    last = await editorText(app);
    if (last === text) return;
    await sleep(100);
  }
  assert.equal(last, text, "the editor shows the note");
}

test("a note package carries an image, an attachment and a video into a fresh profile", async () => {
  const source = makeProfile();
  const notePath = path.join(source.root, "巡查.md");
  fs.writeFileSync(notePath, NOTE);
  const zipPath = path.join(source.root, "exported", "巡查.zip");
  fs.mkdirSync(path.dirname(zipPath));
  let app = await launchApp({
    display: display.display,
    profile: source,
    env: { KESTRELPAD_DIALOG_SCRIPT: dialogScript(source.root, [notePath, zipPath]) },
  });
  try {
    await watchPage(app);
    await stage(app, {
      command: "import_image_file",
      table: "images",
      id: "img-e2e-1",
      name: "坝顶.png",
      bytes: PNG,
      type: "image/png",
    });
    await stage(app, {
      command: "import_attachment_file",
      table: "attachments",
      id: "att_e2e_1",
      name: "报告.pdf",
      bytes: PDF,
      type: "application/pdf",
    });
    await stage(app, {
      command: "import_video_file_data",
      table: "videos",
      id: "vid-e2e-1",
      name: "巡查.webm",
      bytes: VIDEO,
    });

    await chooseFileMenuItem(app, "打开 Markdown 文件");
    await waitForEditorText(app, NOTE);
    await waitForToast(app, "已打开 Markdown 文件");

    await chooseFileMenuItem(app, "导出压缩包（含图片/附件/视频）");
    await waitForToast(app, "已导出压缩包");
    // The image linked twice travels once; the media keep their ids.
    const entries = execFileSync("unzip", ["-Z1", zipPath], { encoding: "utf8" }).trim().split("\n");
    assert.deepEqual(entries, ["note.md", "manifest.json", "media/img-e2e-1", "media/att_e2e_1", "media/vid-e2e-1"]);
  } finally {
    await app.quit();
  }

  const target = makeProfile();
  app = await launchApp({
    display: display.display,
    profile: target,
    env: { KESTRELPAD_DIALOG_SCRIPT: dialogScript(target.root, [zipPath]) },
  });
  try {
    await watchPage(app);
    await chooseFileMenuItem(app, "从压缩包导入");
    await waitForEditorText(app, NOTE);
    await waitForToast(app, "已导入笔记");

    // Each medium is registered under the id its links name, pointing at a new copy in this profile.
    const expected = [
      { table: "images", dir: target.images, id: "img-e2e-1", name: "坝顶.png", type: "image/png", bytes: PNG },
      {
        table: "attachments",
        dir: target.attachments,
        id: "att_e2e_1",
        name: "报告.pdf",
        type: "application/pdf",
        bytes: PDF,
      },
      { table: "videos", dir: target.videos, id: "vid-e2e-1", name: "巡查.webm", type: undefined, bytes: VIDEO },
    ];
    for (const { table, dir, id, name, type, bytes } of expected) {
      const records = await tableRecords(app, table);
      assert.equal(records.length, 1, table);
      const [record] = records;
      assert.deepEqual(
        { id: record.id, name: record.name, type: record.type, size: record.size },
        { id, name, type, size: 0 },
      );
      assert.equal(path.dirname(record.path), dir);
      assert.deepEqual(fs.readFileSync(record.path), bytes);
    }
    // Not a draft until the first edit.
    assert.deepEqual(await storedDrafts(app), []);

    // The preview shows all three from the imported files.
    await app.click('button[aria-label="预览"]');
    await app.waitFor(() => {
      const img = document.querySelector(".app-preview img");
      return img && img.complete && img.naturalWidth === 2;
    });
    await app.waitFor(() => {
      const video = document.querySelector(".app-preview video");
      return video && /^http:\/\/127\.0\.0\.1:\d+\//.test(video.getAttribute("src") || "");
    });
    await app.waitFor(() => document.querySelector('.app-preview [aria-label="另存为附件"]'));
  } finally {
    await app.quit();
  }
});

test("cancelling any of the four dialogs shows nothing and changes nothing", async () => {
  const profile = makeProfile();
  const mdPath = path.join(profile.root, "after-cancel.md");
  const app = await launchApp({
    display: display.display,
    profile,
    env: {
      KESTRELPAD_DIALOG_SCRIPT: dialogScript(profile.root, ["cancel", "cancel", "cancel", "cancel", mdPath]),
    },
  });
  try {
    await typeInEditor(app, "Gate inspection notes");
    // The note is stored before the dialogs, so "changes nothing" covers the drafts too.
    let drafts = [];
    for (let i = 0; i < 100 && drafts[0]?.body !== "Gate inspection notes"; i++) {
      drafts = await storedDrafts(app);
      await sleep(100);
    }
    assert.equal(drafts.length, 1);
    assert.equal(drafts[0].body, "Gate inspection notes");
    const text = await editorText(app);
    await watchPage(app);

    const steps = [
      ["打开 Markdown 文件", "open_md_file"],
      ["从压缩包导入", "import_md_zip"],
      ["导出为 Markdown 文件", "export_md_file"],
      ["导出压缩包（含图片/附件/视频）", "export_md_zip"],
    ];
    for (const [label, command] of steps) {
      await chooseFileMenuItem(app, label);
      await waitForAnswer(app, command, 1);
    }
    // Let anything a cancelled flow might still do reach the page.
    await app.execAsync(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.deepEqual(await seenToasts(app), []);
    assert.equal(await editorText(app), text);
    assert.deepEqual(await storedDrafts(app), drafts);
    for (const table of ["images", "attachments", "videos"]) assert.deepEqual(await tableRecords(app, table), []);
    assert.ok(!fs.existsSync(profile.logFile) || !fs.readFileSync(profile.logFile, "utf8").includes("[ERROR]"));

    // The next dialog is answered: the one toast of the whole run confirms the export.
    await chooseFileMenuItem(app, "导出为 Markdown 文件");
    await waitForToast(app, "已导出");
    assert.deepEqual(await seenToasts(app), ["已导出"]);
    assert.equal(fs.readFileSync(mdPath, "utf8"), text);
  } finally {
    await app.quit();
  }
});

test("exporting as Markdown through the real GTK save dialog", async () => {
  const profile = makeProfile();
  const app = await launchApp({ display: display.display, profile });
  try {
    await typeInEditor(app, "# Spillway notes");
    await app.waitFor(() => document.querySelector(".cm-content").textContent.includes("Spillway notes"));
    const text = await editorText(app);
    await watchPage(app);
    const mainWindow = app.windowId();
    await chooseFileMenuItem(app, "导出为 Markdown 文件");

    // The save dialog is a second top-level window of the program, under the same name.
    let dialog;
    for (let i = 0; i < 100 && !dialog; i++) {
      let ids = "";
      try {
        ids = app.xdotool("search", "--onlyvisible", "--pid", String(app.child.pid), "--name", "^渠岚录$");
      } catch {
        // No match yet: xdotool exits with a failure status.
      }
      dialog = ids.split("\n").find((id) => id && id !== mainWindow);
      if (!dialog) await sleep(100);
    }
    assert.ok(dialog, "the save dialog appears");
    const target = path.join(profile.root, "chosen", "spillway-export.md");
    fs.mkdirSync(path.dirname(target));
    app.xdotool("windowfocus", "--sync", dialog);
    app.xdotool("key", "--clearmodifiers", "ctrl+l");
    app.xdotool("type", "--delay", "30", target);
    await sleep(500);
    app.xdotool("key", "Return");

    await waitForToast(app, "已导出");
    assert.equal(fs.readFileSync(target, "utf8"), text);
  } finally {
    await app.quit();
  }
});
